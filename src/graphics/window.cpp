/*
 * Creates one native X11 window per Window on the display's connection and turns platform window
 * messages into the window's signals. Messages reach the static window_proc, which recovers the
 * Window from the native user data and calls event; unhandled ones go to the native default
 * handling. Fullscreen switches the chosen monitor's video mode through the Display on show and
 * restores it on hide, on reconfigure and on destruction. options keeps the latest size and
 * position as messages report them.
 */
#include "graphics/window.h"

#include "app/application.h"
#include "core/exceptions.h"
#include "graphics/display.h"
#include "graphics/display_private.h"
#include "graphics/window_private.h"
#include "platform/window_messages.h"
#include "platform/x11_connection.h"

#include <stdexcept>
#include <utility>

namespace Orv::Graphics {

using namespace Platform;

namespace {

X11WindowStyle style_of(const WindowOptions &options)
{
    // The native style takes only the fullscreen and resizable flags.
    return {options.fullscreen, options.resizable};
}

} // namespace

Window::Window(Display &display, unsigned width, unsigned height, bool fullscreen): display(display)
{
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    init();
}

Window::Window(Display &display, const WindowOptions &options): display(display), options(options)
{
    init();
}

void Window::init()
{
    priv = std::make_unique<Private>();
    X11Connection *connection = display.get_private().connection.get();
    // A display over injected devices has no connection, so the window fails here before anything
    // is registered.
    if (!connection)
        throw system_error("CreateWindowEx", "the display has no connection");
    const std::string &name = Application::get_name();
    X11WindowParams params;
    params.class_name = "orvgui";
    // An empty application name gives the title "Window".
    params.title = name.empty() ? "Window" : name;
    params.style = style_of(options);
    params.user_position = options.user_position;
    if (options.user_position) {
        params.x = options.x;
        params.y = options.y;
    }
    params.width = options.width;
    params.height = options.height;
    params.proc = window_proc;
    // window_proc gets this pointer back from the native window to reach the Window.
    params.user_data = this;
    std::string error;
    priv->native = X11Window::create(*connection, params, error);
    if (!priv->native)
        throw system_error("CreateWindowEx", error);
    // Registered only after the native window exists, so a failed creation leaves the display
    // untouched.
    display.add_window(*this);
}

Window::~Window()
{
    priv->native.reset();
    display.remove_window(*this);
    // The mode is switched only while a fullscreen window is shown, so only then is there one to
    // restore.
    if (options.fullscreen && visible) {
        try {
            display.restore_mode();
        } catch (...) {
            // Nothing can be done about it here, and a destructor must not
            // throw; the mode is restored at exit at the latest.
        }
    }
}

void Window::window_proc(X11Window &native, const WindowMessage &msg)
{
    // A null user_data leaves the message to the default handling.
    Window *window = static_cast<Window *>(native.get_user_data());
    Event ev;
    ev.message = msg.message;
    ev.wparam = msg.wparam;
    ev.lparam = msg.lparam;
    // The handler may destroy the window: native is not touched after it.
    if (window && window->event(ev))
        return;
    native.default_proc(msg);
}

bool Window::event(const Event &ev)
{
    switch (ev.message) {
    case WM_MOVE: {
        // lparam holds the position as two signed 16-bit halves: 0xFFFF000A gives x 10 and y -1.
        const int x = static_cast<std::int16_t>(ev.lparam & 0xFFFF);
        const int y = static_cast<std::int16_t>((ev.lparam >> 16) & 0xFFFF);
        options.x = x;
        options.y = y;
        signal_move(x, y);
        return true;
    }
    case WM_SIZE: {
        // The size halves are unsigned, so each dimension ranges from 0 to 65535.
        const unsigned width = ev.lparam & 0xFFFF;
        const unsigned height = (ev.lparam >> 16) & 0xFFFF;
        options.width = width;
        options.height = height;
        signal_resize(width, height);
        return true;
    }
    // Focus is reported only through these signals, to which Display connects its tracking of the
    // focused window.
    case WM_SETFOCUS:
        signal_got_focus();
        return true;
    case WM_KILLFOCUS:
        signal_lost_focus();
        return true;
    case WM_PAINT: {
        // Marked painted before the handlers run, which may destroy the
        // window.
        X11Rect r;
        priv->native->get_update_rect(r);
        priv->native->validate();
        // The exposed rectangle is passed as position and size: right minus left and bottom minus
        // top.
        signal_expose(r.left, r.top, static_cast<unsigned>(r.right - r.left),
                      static_cast<unsigned>(r.bottom - r.top), ev);
        return true;
    }
    case WM_CLOSE:
        signal_close();
        return true;
    case WM_SETCURSOR:
        // HTCLIENT in the low half of lparam means the pointer is over the client area; this is
        // remembered for show_cursor.
        priv->cursor_in_client = (ev.lparam & 0xFFFF) == HTCLIENT;
        if (priv->cursor_in_client && !priv->cursor_visible) {
            priv->native->hide_cursor();
            return true;
        }
        // Returning false lets window_proc hand the message to the default handling.
        return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_TOUCH:
        // Keyboard, pointer and touch messages all go out on one signal with the raw event;
        // nothing is decoded here.
        signal_input_event(ev);
        return true;
    default:
        // Unlisted messages return false, so window_proc passes them on to default_proc.
        return false;
    }
}

void Window::show()
{
    priv->native->show();
    visible = true;
    // The switch comes after visible is set, so hide and the destructor know there is a mode to
    // restore.
    if (options.fullscreen) {
        apply_fullscreen_mode();
        // Aims at the window's centre: 1920x1080 gives 960, 540.
        warp_pointer(static_cast<int>(options.width / 2), static_cast<int>(options.height / 2));
    }
}

void Window::hide()
{
    priv->native->hide();
    visible = false;
    if (options.fullscreen)
        display.restore_mode();
}

void Window::apply_fullscreen_mode()
{
    // Without a chosen monitor, the primary desktop mode's monitor is taken and stored in options;
    // get_desktop_mode throws when there is none.
    if (!options.fullscreen_monitor)
        options.fullscreen_monitor = display.get_desktop_mode().monitor;
    const Monitor &monitor = *options.fullscreen_monitor;
    VideoMode mode(options.width, options.height);
    mode.monitor = &monitor;
    mode.rotation = monitor.desktop_settings.rotation;
    // A monitor turned a quarter runs modes with the sides exchanged, so a 1080x1920 window on a
    // left-turned monitor asks for 1920x1080.
    if (mode.rotation == ROTATE_LEFT || mode.rotation == ROTATE_RIGHT)
        std::swap(mode.width, mode.height);
    display.set_mode(mode, options.mode_hint);
}

void Window::reconfigure(const WindowOptions &new_options)
{
    const bool fullscreen_changed = new_options.fullscreen != options.fullscreen;
    // Replaced first, so everything below works from the new values.
    options = new_options;
    if (visible) {
        // A visible window that stays fullscreen gets its mode applied again for the new size or
        // monitor; one leaving fullscreen gets the desktop mode back.
        if (options.fullscreen)
            apply_fullscreen_mode();
        else if (fullscreen_changed)
            display.restore_mode();
    }
    if (fullscreen_changed) {
        if (visible) {
            // The style changes while the window is hidden. hide and show here also restore and
            // then reapply the mode under the new options.
            hide();
            priv->native->set_style(style_of(options));
            show();
        } else {
            priv->native->set_style(style_of(options));
        }
    }
    // Fullscreen places the window at the origin with the position treated as given by the user.
    if (options.fullscreen)
        priv->native->set_geometry(0, 0, options.width, options.height, true);
    else
        priv->native->set_geometry(options.x, options.y, options.width, options.height, options.user_position);
}

void Window::show_cursor(bool show)
{
    // Only hiding takes effect at once. Showing waits for the next WM_SETCURSOR, which event then
    // leaves to the default handling.
    priv->cursor_visible = show;
    if (priv->cursor_in_client && !show)
        priv->native->hide_cursor();
}

void Window::set_title(const std::string &title)
{
    priv->native->set_title(title);
}

void Window::set_keyboard_autorepeat(bool enable)
{
    keyboard_autorepeat = enable;
}

void Window::set_touch_input(bool enable)
{
    touch_input = false;
    if (enable)
        throw std::runtime_error("no touch support");
}

void Window::warp_pointer(int, int) {}

unsigned Window::get_width() const
{
    // The last known width: the requested one, then each WM_SIZE.
    return options.width;
}

unsigned Window::get_height() const
{
    return options.height;
}

} // namespace Orv::Graphics
