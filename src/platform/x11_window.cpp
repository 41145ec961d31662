/*
 * Creates and manages a top-level X window: create picks the connection's GL visual when one
 * exists, makes the window unmapped, sets its class, close protocol, title, style, size hints and
 * cursor, and registers it with the connection. Style and size limits reach the window manager as
 * properties, and most calls flush so requests go out at once. The mapped and focus_on_map flags
 * tie show to the later map report, and cursor_hidden ties hide_cursor to default_proc.
 */
#include "platform/x11_window.h"

#include "platform/x11_connection.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace Orv::Platform {

namespace {

constexpr long event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
    | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | ExposureMask
    | StructureNotifyMask;

} // namespace

std::unique_ptr<X11Window> X11Window::create(X11Connection &connection, const X11WindowParams &params,
                                             std::string &error)
{
    Display *display = connection.get_xdisplay();
    GLXFBConfig config = connection.get_fb_config();
    XVisualInfo *gl_visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
    const bool with_gl = gl_visual != nullptr;
    const int screen = connection.get_screen();
    // Set up before any request, so an error from the creation below lands in error.
    X11Connection::ErrorTrap trap(connection);

    XSetWindowAttributes attributes{};
    // An explicit border pixel avoids inheriting the parent's border pixmap, which X allows only
    // at the parent's depth; a non-default visual likewise needs a colormap made for it, or the
    // server answers BadMatch.
    unsigned long mask = CWEventMask | CWBorderPixel;
    attributes.event_mask = event_mask;
    attributes.border_pixel = 0;
    Visual *visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    Colormap colormap = 0;
    if (gl_visual) {
        visual = gl_visual->visual;
        depth = gl_visual->depth;
        colormap = XCreateColormap(display, connection.get_root(), visual, AllocNone);
        attributes.colormap = colormap;
        mask |= CWColormap;
    }
    const Window handle = XCreateWindow(display, connection.get_root(), params.x, params.y, params.width,
                                        params.height, 0, depth, InputOutput, visual, mask, &attributes);
    if (gl_visual)
        XFree(gl_visual);
    // On failure what was made is released, and XSync waits until the server has processed it
    // before null is returned.
    if (!trap.check(error)) {
        if (handle)
            XDestroyWindow(display, handle);
        if (colormap)
            XFreeColormap(display, colormap);
        XSync(display, False);
        return nullptr;
    }

    std::unique_ptr<X11Window> window(new X11Window(connection, params, handle));
    window->colormap = colormap;
    window->fb_config = with_gl ? config : nullptr;

    // A copy, since XClassHint holds non-const char pointers.
    std::string class_name = params.class_name;
    XClassHint hint{class_name.data(), class_name.data()};
    XSetClassHint(display, handle, &hint);
    // With WM_DELETE_WINDOW registered, the window manager's close button sends a client message
    // that the translator, given both atoms, recognises.
    Atom protocols[] = {connection.atom("WM_DELETE_WINDOW")};
    XSetWMProtocols(display, handle, protocols, 1);
    window->set_title(params.title);
    window->set_style(params.style);
    window->set_size_hints(params.x, params.y, params.width, params.height, params.user_position);
    window->class_cursor = XCreateFontCursor(display, XC_left_ptr);
    XDefineCursor(display, handle, window->class_cursor);
    connection.add_window(*window);
    return window;
}

X11Window::X11Window(X11Connection &connection, const X11WindowParams &params, unsigned long handle)
    : connection(connection), handle(handle), proc(params.proc), user_data(params.user_data),
      parent(connection.get_root()), style(params.style),
      translator(params.x, params.y, params.width, params.height, connection.atom("WM_PROTOCOLS"),
                 connection.atom("WM_DELETE_WINDOW"))
{
}

// Unregistered first, so no message is routed to a destroyed window; XFlush sends the frees
// without waiting.
X11Window::~X11Window()
{
    Display *display = connection.get_xdisplay();
    connection.remove_window(*this);
    XDestroyWindow(display, handle);
    if (colormap)
        XFreeColormap(display, colormap);
    if (class_cursor)
        XFreeCursor(display, class_cursor);
    if (blank_cursor)
        XFreeCursor(display, blank_cursor);
    XFlush(display);
}

void X11Window::show()
{
    XMapRaised(connection.get_xdisplay(), handle);
    // Focus can only go to a viewable window: the pump gives it when the
    // server reports the mapping.
    focus_on_map = true;
    // Raising an already mapped window brings no new map report, so in that case focus is given
    // now.
    if (mapped)
        take_focus();
    XFlush(connection.get_xdisplay());
}

void X11Window::hide()
{
    // Cleared so a map report still on its way gives no focus.
    focus_on_map = false;
    XWithdrawWindow(connection.get_xdisplay(), handle, connection.get_screen());
    XFlush(connection.get_xdisplay());
}

void X11Window::take_focus()
{
    XSetInputFocus(connection.get_xdisplay(), handle, RevertToParent, CurrentTime);
}

void X11Window::set_title(const std::string &title)
{
    connection.set_title(handle, title);
    XFlush(connection.get_xdisplay());
}

void X11Window::set_style(const X11WindowStyle &new_style)
{
    Display *display = connection.get_xdisplay();
    style = new_style;
    const Atom motif_hints = connection.atom("_MOTIF_WM_HINTS");
    const Atom state = connection.atom("_NET_WM_STATE");
    // Fullscreen replaces the whole _NET_WM_STATE list with that one state; otherwise both
    // properties are deleted and the window manager's defaults apply. Nothing is flushed here.
    if (style.fullscreen) {
        // Motif hints: flags (decorations given), functions, decorations
        // (none), input mode, status.
        const long hints[5] = {2, 0, 0, 0, 0};
        XChangeProperty(display, handle, motif_hints, motif_hints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(hints), 5);
        const Atom fullscreen = connection.atom("_NET_WM_STATE_FULLSCREEN");
        XChangeProperty(display, handle, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&fullscreen), 1);
    } else {
        XDeleteProperty(display, handle, motif_hints);
        XDeleteProperty(display, handle, state);
    }
}

void X11Window::set_size_hints(int x, int y, unsigned width, unsigned height, bool position)
{
    // The hints start zeroed, so each call replaces every earlier hint with just the flags set
    // below.
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    if (position) {
        hints->flags |= USPosition | PPosition;
        hints->x = x;
        hints->y = y;
    }
    // A fixed frame gets equal minimum and maximum: 640 by 480 gives min and max both 640 by 480.
    // Fullscreen gets no limits.
    if (!style.resizable && !style.fullscreen) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = static_cast<int>(width);
        hints->min_height = hints->max_height = static_cast<int>(height);
    }
    XSetWMNormalHints(connection.get_xdisplay(), handle, hints);
    XFree(hints);
}

void X11Window::set_geometry(int x, int y, unsigned width, unsigned height, bool move)
{
    Display *display = connection.get_xdisplay();
    // Hints first, so a fixed frame's limits already equal the new size when the window manager
    // sees the resize.
    set_size_hints(x, y, width, height, move);
    if (move)
        XMoveResizeWindow(display, handle, x, y, width, height);
    else
        XResizeWindow(display, handle, width, height);
    XFlush(display);
}

void X11Window::hide_cursor()
{
    Display *display = connection.get_xdisplay();
    // Made once: a 1 by 1 bitmap with a zero bit serves as source and mask, so no pixel shows; the
    // cursor keeps its own copy, so the pixmap can go at once.
    if (!blank_cursor) {
        const char bits[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(display, handle, bits, 1, 1);
        XColor black{};
        blank_cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(display, pixmap);
    }
    if (!cursor_hidden) {
        cursor_hidden = true;
        XDefineCursor(display, handle, blank_cursor);
        XFlush(display);
    }
}

void X11Window::default_proc(const WindowMessage &msg)
{
    // The low 16 bits of lparam carry the hit-test code; every other message leaves the cursor as
    // it is.
    if (msg.message == WM_SETCURSOR && (msg.lparam & 0xFFFF) == HTCLIENT && cursor_hidden) {
        cursor_hidden = false;
        XDefineCursor(connection.get_xdisplay(), handle, class_cursor);
        XFlush(connection.get_xdisplay());
    }
}

} // namespace Orv::Platform
