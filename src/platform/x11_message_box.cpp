/*
 * Shows a blocking message window on a connection of its own. The window holds lines of text and
 * an OK button, and the call returns once the user dismisses it. The constructor sizes and centres
 * the window, sets its hints and maps it. run then waits for events, drawing on each exposure,
 * until the user presses an accepting key, clicks OK, or closes the window. The destructor frees
 * the X resources it holds.
 */
#include "platform/x11_message_box.h"

#include "platform/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Orv::Platform {

namespace {

constexpr int margin = 16;
constexpr int button_width = 80;

// Splits the text at each newline. Empty text gives one empty line, a trailing newline gives a
// trailing empty line, and "a\nb" gives {"a", "b"}.
std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

class MessageBox {
public:
    MessageBox(X11Connection &connection, const std::string &title, const std::string &text);
    ~MessageBox();
    void run();

private:
    void draw();
    bool on_button(int x, int y) const;

    X11Connection &connection;
    Display *display;
    std::vector<std::string> lines;
    XFontStruct *font;
    Window window = 0;
    GC gc = nullptr;
    int width = 0, height = 0, line_height = 0;
    int button_x = 0, button_y = 0, button_height = 0;
};

// The font is loaded in the initializer list, so the measurements below can use it. When the load
// fails it is null, and fixed sizes are used instead.
MessageBox::MessageBox(X11Connection &connection, const std::string &title, const std::string &text)
    : connection(connection), display(connection.get_xdisplay()), lines(split_lines(text)),
      font(XLoadQueryFont(display, "fixed"))
{
    // Without "fixed" the server's default font draws, measured roughly.
    const int screen = connection.get_screen();
    line_height = font ? font->ascent + font->descent : 13;
    int text_width = button_width;
    for (const std::string &line: lines)
        text_width = std::max(text_width, font ? XTextWidth(font, line.data(), static_cast<int>(line.size()))
                                               : static_cast<int>(line.size()) * 6);
    // The window holds the text lines, a margin above the text, a margin between the text and the
    // button, the button, and a margin below it. For example, 3 lines of height 13 give a button
    // height of 23, a window height of 39 + 48 + 23 = 110, and button_y = 110 - 16 - 23 = 71.
    button_height = line_height + 10;
    width = std::min(text_width + 2 * margin, DisplayWidth(display, screen));
    height = std::min(static_cast<int>(lines.size()) * line_height + 3 * margin + button_height,
                      DisplayHeight(display, screen));
    button_x = (width - button_width) / 2;
    button_y = height - margin - button_height;

    // The window is centred on the screen, and both its sizes are clamped to the screen, so the
    // offsets are never negative.
    window = XCreateSimpleWindow(display, connection.get_root(), (DisplayWidth(display, screen) - width) / 2,
                                 (DisplayHeight(display, screen) - height) / 2, width, height, 0,
                                 BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask
                                      | StructureNotifyMask);
    // XClassHint takes non-const char pointers, so the name is kept in a local string that
    // outlives the call.
    std::string class_name = "orvgui";
    XClassHint hint{class_name.data(), class_name.data()};
    XSetClassHint(display, window, &hint);
    connection.set_title(window, title);
    const Atom dialog = connection.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, connection.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&dialog), 1);
    // With WM_DELETE_WINDOW registered, the window manager's close button sends a client message,
    // which run handles, instead of ending the connection.
    Atom protocols[] = {connection.atom("WM_DELETE_WINDOW")};
    XSetWMProtocols(display, window, protocols, 1);
    gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, screen));
    if (font)
        XSetFont(display, gc, font->fid);
    XMapRaised(display, window);
}

// Frees the resources in the reverse order of their creation. The font is freed only if it loaded.
MessageBox::~MessageBox()
{
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    if (font)
        XFreeFont(display, font);
}

// The baseline of line i is at margin + ascent + i * line_height, and the label is centred within
// the button's outline.
void MessageBox::draw()
{
    XClearWindow(display, window);
    const int ascent = font ? font->ascent : 10;
    for (std::size_t i = 0; i < lines.size(); ++i)
        XDrawString(display, window, gc, margin, margin + ascent + static_cast<int>(i) * line_height,
                    lines[i].data(), static_cast<int>(lines[i].size()));
    XDrawRectangle(display, window, gc, button_x, button_y, button_width, button_height);
    const int ok_width = font ? XTextWidth(font, "OK", 2) : 12;
    XDrawString(display, window, gc, button_x + (button_width - ok_width) / 2,
                button_y + (button_height + ascent) / 2 - 1, "OK", 2);
}

// Hit test on the button with half-open bounds, matching the outline's width and height.
bool MessageBox::on_button(int x, int y) const
{
    return x >= button_x && x < button_x + button_width && y >= button_y && y < button_y + button_height;
}

// Blocks on the connection until the box is dismissed. Events for any other window are never
// selected, because only this window asked for input.
void MessageBox::run()
{
    const Atom wm_protocols = connection.atom("WM_PROTOCOLS");
    const Atom wm_delete = connection.atom("WM_DELETE_WINDOW");
    bool pressed_on_button = false;
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev);
        switch (ev.type) {
        case MapNotify:
            // Focus is set only after MapNotify, because X refuses to focus a window that is not
            // yet viewable.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            break;
        case Expose:
            if (ev.xexpose.count == 0)
                draw();
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&ev.xkey, 0);
            // Reads the unshifted symbol at index 0, so modifiers do not change which keys dismiss
            // the box.
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                return;
            break;
        }
        case ButtonPress:
            pressed_on_button = ev.xbutton.button == Button1 && on_button(ev.xbutton.x, ev.xbutton.y);
            break;
        case ButtonRelease:
            // A click counts only when the press and the release of button 1 both land on the
            // button. Releasing any button elsewhere clears the pending press.
            if (pressed_on_button && ev.xbutton.button == Button1 && on_button(ev.xbutton.x, ev.xbutton.y))
                return;
            pressed_on_button = false;
            break;
        case ClientMessage:
            if (ev.xclient.message_type == wm_protocols && static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete)
                return;
            break;
        default:
            break;
        }
    }
}

} // namespace

bool show_message_box(const std::string &display_name, const std::string &title, const std::string &text)
{
    std::unique_ptr<X11Connection> connection = X11Connection::open(display_name);
    if (!connection)
        return false;
    // The box is declared after the connection, so it is destroyed first, while the connection it
    // refers to is still open.
    MessageBox box(*connection, title, text);
    box.run();
    return true;
}

} // namespace Orv::Platform
