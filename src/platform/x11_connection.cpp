/*
 * Opens and closes an X display, picks an OpenGL frame-buffer configuration once per connection,
 * and runs the message pump. peek_message drains pending X events through translate, which updates
 * the addressee window's state and lets that window's translator append WindowMessages to a shared
 * queue; dispatch_message then hands each message to its window's procedure. Windows register by
 * native handle through add_window and remove_window, and removal also purges the window's queued
 * messages. Request errors pass through one process-wide handler to a stack of ErrorTraps linked
 * from innermost_trap.
 */
#include "platform/x11_connection.h"

#include "platform/x11_event_translator.h"
#include "platform/x11_window.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <unistd.h>

namespace Orv::Platform {

namespace {

// Top of the stack of live traps, chained through their outer fields. Each trap pushes itself when
// built and pops itself when destroyed, so traps must end in the reverse order of their creation.
X11Connection::ErrorTrap *innermost_trap = nullptr;

int handle_error(Display *display, XErrorEvent *ev)
{
    char text[256];
    XGetErrorText(display, ev->error_code, text, sizeof text);
    // Whether or not a trap claims it, the error goes no further.
    X11Connection::ErrorTrap::record(display, ev->serial, text);
    return 0;
}

// A lost connection cannot be recovered from, and Xlib ends the process
// after this returns anyway, with 1, which reads as a usage error: end it
// here as an uncaught error would. Nothing further may use the connection,
// so no destructor runs.
int handle_io_error(Display *display)
{
    char line[256];
    // Only snprintf and write are used, with no streams or allocation. snprintf reports the
    // untruncated length, for example 300 for a very long display name, so write is limited to the
    // 255 bytes actually in the buffer.
    const int length = std::snprintf(line, sizeof line, "Lost the connection to the X server %s\n",
                                     display ? DisplayString(display) : "");
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, line, std::min(std::size_t(length), sizeof line - 1));
        static_cast<void>(written);
    }
    _exit(124);
}

void install_error_handler()
{
    // The comma expression runs both installations once per process, during the static's
    // initialisation, whichever connection opens first.
    static const bool installed = (XSetErrorHandler(handle_error), XSetIOErrorHandler(handle_io_error), true);
    (void)installed;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(const std::string &name)
{
    install_error_handler();
    // An empty name is passed as null, which makes Xlib use DISPLAY.
    Display *display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

std::string X11Connection::display_name(const std::string &name)
{
    return XDisplayName(name.empty() ? nullptr : name.c_str());
}

X11Connection::X11Connection(Display *display): display(display), name(DisplayString(display))
{
    // Held keys then repeat as presses alone, without a release between.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
}

X11Connection::~X11Connection()
{
    XCloseDisplay(display);
}

unsigned long X11Connection::get_root() const
{
    return DefaultRootWindow(display);
}

int X11Connection::get_screen() const
{
    return DefaultScreen(display);
}

unsigned long X11Connection::atom(const char *atom_name) const
{
    return XInternAtom(display, atom_name, False);
}

void X11Connection::set_title(unsigned long window, const std::string &title) const
{
    XStoreName(display, window, title.c_str());
    // The atoms are created when missing, since atom passes False for only-if-exists; the title
    // bytes go out unchanged as 8-bit UTF-8.
    XChangeProperty(display, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()), static_cast<int>(title.size()));
}

__GLXFBConfigRec *X11Connection::get_fb_config()
{
    // The search runs only once, even when it fails, so a failed search is not repeated for every
    // window.
    if (fb_config_chosen)
        return fb_config;
    fb_config_chosen = true;
    int glx_error, glx_event;
    // Without GLX on the server, the null result is cached like any other.
    if (!glXQueryExtension(display, &glx_error, &glx_event))
        return nullptr;
    int attributes[] = {
        GLX_X_RENDERABLE, True,
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
        GLX_RENDER_TYPE, GLX_RGBA_BIT,
        GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
        GLX_RED_SIZE, 8,
        GLX_GREEN_SIZE, 8,
        GLX_BLUE_SIZE, 8,
        GLX_DEPTH_SIZE, 24,
        GLX_STENCIL_SIZE, 8,
        GLX_DOUBLEBUFFER, True,
        GLX_ALPHA_SIZE, 8, // last: dropped on the second try
        None,
    };
    // A second try is made only when the first found nothing.
    for (int attempt = 0; attempt < 2 && !fb_config; ++attempt) {
        if (attempt == 1)
            attributes[std::size(attributes) - 3] = None;
        int count = 0;
        GLXFBConfig *configs = glXChooseFBConfig(display, get_screen(), attributes, &count);
        // No match on this try: the loop moves on to the next try, or ends.
        if (!configs)
            continue;
        // The list is sorted deepest colour first; deeper channels than 8
        // bits would need a visual of another depth than the screen's.
        for (int i = 0; i < count && !fb_config; ++i) {
            XVisualInfo *visual = glXGetVisualFromFBConfig(display, configs[i]);
            if (!visual)
                continue;
            int red = 0;
            glXGetFBConfigAttrib(display, configs[i], GLX_RED_SIZE, &red);
            if (red == 8 && visual->depth == DefaultDepth(display, get_screen()))
                fb_config = configs[i];
            // The visual is freed whether or not it matched.
            XFree(visual);
        }
        XFree(configs);
    }
    return fb_config;
}

void X11Connection::add_window(X11Window &window)
{
    // Keyed by native handle; a second window with the same handle replaces the first.
    windows[window.get_handle()] = &window;
}

void X11Connection::remove_window(X11Window &window)
{
    windows.erase(window.get_handle());
    // The window's queued messages are purged too, so a later peek_message never returns one of
    // them.
    std::erase_if(queue, [&](const WindowMessage &m) { return m.window == window.get_handle(); });
}

bool X11Connection::peek_message(WindowMessage &msg)
{
    // XPending sends what is buffered and reads what has arrived, without
    // blocking.
    while (queue.empty() && XPending(display)) {
        XEvent ev;
        XNextEvent(display, &ev);
        translate(ev);
    }
    if (queue.empty())
        return false;
    msg = queue.front();
    queue.pop_front();
    return true;
}

void X11Connection::translate(XEvent &ev)
{
    auto found = windows.find(ev.xany.window);
    // Events of windows not registered here are read and dropped.
    if (found == windows.end())
        return;
    X11Window &window = *found->second;
    X11KeyLookup key;
    switch (ev.type) {
    case KeyPress:
    case KeyRelease: {
        // XLookupString returns the number of bytes written; only presses keep that text, so
        // releases carry none.
        char text[32];
        KeySym typed = NoSymbol;
        const int length = XLookupString(&ev.xkey, text, sizeof text, &typed, nullptr);
        if (ev.type == KeyPress)
            key.text.assign(text, length > 0 ? length : 0);
        // The key's own symbol names it, whatever the modifiers; only the
        // keypad follows Num Lock.
        key.keysym = XLookupKeysym(&ev.xkey, 0);
        // The index-0 symbol ignores Num Lock, so for a keypad key the symbol XLookupString chose
        // is used instead; the same happens when index 0 has no symbol.
        if (key.keysym == NoSymbol || IsKeypadKey(key.keysym))
            key.keysym = typed;
        break;
    }
    // These cases return before translation: they change only the window's state and produce no
    // message.
    case ReparentNotify:
        window.parent = ev.xreparent.parent;
        return;
    case MapNotify:
        window.mapped = true;
        // focus_on_map is one-shot: it is cleared before take_focus, so a later map does not take
        // focus again.
        if (window.focus_on_map) {
            window.focus_on_map = false;
            window.take_focus();
        }
        return;
    case UnmapNotify:
        window.mapped = false;
        return;
    case ConfigureNotify:
        // A window manager's frame puts the window's own coordinates
        // relative to the frame; its synthetic notifications carry root
        // coordinates.
        if (!ev.xconfigure.send_event && window.parent != get_root()) {
            int x, y;
            Window child;
            if (XTranslateCoordinates(display, window.get_handle(), get_root(), 0, 0, &x, &y, &child)) {
                ev.xconfigure.x = x;
                ev.xconfigure.y = y;
            }
        }
        break;
    default:
        break;
    }
    // translated is a reused buffer cleared for each event. The messages the translator appends go
    // to the back of the queue in their order.
    translated.clear();
    window.translator.translate(ev, key, translated);
    queue.insert(queue.end(), translated.begin(), translated.end());
}

void X11Connection::dispatch_message(const WindowMessage &msg)
{
    auto found = windows.find(msg.window);
    // A message whose window was removed since it was queued finds no entry and is dropped.
    if (found != windows.end())
        found->second->proc(*found->second, msg);
}

X11Connection::ErrorTrap::ErrorTrap(X11Connection &connection)
    : connection(connection), first_serial(NextRequest(connection.display)), outer(innermost_trap)
{
    innermost_trap = this;
}

X11Connection::ErrorTrap::~ErrorTrap()
{
    innermost_trap = outer;
}

bool X11Connection::ErrorTrap::check(std::string &error)
{
    // XSync makes the server answer every request sent so far, so any error for them has already
    // passed through the handler before failed is read.
    XSync(connection.display, False);
    if (!failed)
        return true;
    error = text;
    return false;
}

bool X11Connection::ErrorTrap::record(Display *display, unsigned long serial, const std::string &text)
{
    // Traps are searched innermost first; the first one on the same display that covers the serial
    // claims the error. Example: an outer trap from serial 100 and an inner one from 120. An error
    // at 110 skips the inner trap and goes to the outer one; an error at 125 goes to the inner
    // trap only.
    for (ErrorTrap *trap = innermost_trap; trap; trap = trap->outer) {
        if (trap->connection.display != display || serial < trap->first_serial)
            continue;
        // Only the first error's text is kept, but later errors are still claimed by the trap.
        if (!trap->failed) {
            trap->failed = true;
            trap->text = text;
        }
        return true;
    }
    // No trap claims the error, so the handler drops it.
    return false;
}

} // namespace Orv::Platform
