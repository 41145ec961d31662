#pragma once
// A top-level window on a Display, with its events as signals.
//
// Owns one native window, created hidden with the visual that the window's
// OpenGL context will need. The display's tick delivers the window's
// messages; event turns each into a signal. The fullscreen video mode is in
// force only while the window is both fullscreen and visible: show and
// reconfigure set it, hide, reconfigure and the destructor restore the
// desktop modes. A close request only emits signal_close; closing is the
// application's business. The display must outlive its windows. Main thread
// only.

#include "graphics/window_options.h"

#include <sigc++/signal.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::Platform {
class X11Window;
struct WindowMessage;
} // namespace Orv::Platform

namespace Orv::Graphics {

class Display;

class Window {
public:
    // A message for the window, in the encoding of platform/window_messages.h:
    // its number, its two parameters and the extra information (always 0 here).
    struct Event {
        std::uint32_t message = 0;
        std::uint64_t wparam = 0;
        std::int64_t lparam = 0;
        std::int64_t extra = 0;
    };

    // Default options but for the size and fullscreen.
    Window(Display &display, unsigned width, unsigned height, bool fullscreen);
    // Orv::system_error "CreateWindowEx" when the native window cannot be
    // made; the window is then not registered with the display.
    Window(Display &display, const WindowOptions &options);
    // Never throws; an error restoring the desktop mode is dropped.
    virtual ~Window();

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Key, character, mouse, wheel and touch messages.
    sigc::signal<void(const Event &)> signal_input_event;
    sigc::signal<void()> signal_got_focus;
    sigc::signal<void()> signal_lost_focus;
    // The new client position and size, already stored in the options.
    sigc::signal<void(int, int)> signal_move;
    sigc::signal<void(unsigned, unsigned)> signal_resize;
    // The area to repaint: x, y, width, height.
    sigc::signal<void(int, int, unsigned, unsigned, const Event &)> signal_expose;
    sigc::signal<void()> signal_close;

    // Maps the window and gives it the keyboard focus; a fullscreen window
    // also switches its monitor to its mode (unsupported_video_mode, or
    // std::logic_error "no desktop mode", with the window left shown).
    void show();
    // Unmaps the window; a fullscreen window puts the desktop modes back.
    void hide();
    // Takes new options. A change between windowed and fullscreen re-shows
    // a visible window with the new frame; a change of resizable alone does
    // not change the frame. The errors of show leave the new options stored
    // and the size and position unapplied.
    void reconfigure(const WindowOptions &options);
    // Hides the pointer over the window at once; showing it takes effect
    // when the pointer next moves.
    void show_cursor(bool show);
    void set_title(const std::string &title);
    // Stored only: repeated key presses are always delivered.
    void set_keyboard_autorepeat(bool enable);
    // There is no touch input here: enabling throws std::runtime_error
    // "no touch support" and leaves it off.
    void set_touch_input(bool enable);
    // Does nothing on this platform.
    void warp_pointer(int x, int y);

    virtual unsigned get_width() const;
    virtual unsigned get_height() const;

    Display &get_display() const { return display; }
    const WindowOptions &get_options() const { return options; }
    bool is_visible() const { return visible; }
    bool get_keyboard_autorepeat() const { return keyboard_autorepeat; }
    bool get_touch_input() const { return touch_input; }

    // Turns one message into its signal; true when the message is handled
    // (whether or not a handler is connected), false to leave it to the
    // default handling.
    bool event(const Event &ev);

    // The platform part, defined in graphics/window_private.h for the
    // module's own classes.
    struct Private;
    Private &get_private() { return *priv; }

private:
    static void window_proc(Platform::X11Window &native, const Platform::WindowMessage &msg);
    void init();
    void apply_fullscreen_mode();

    Display &display;
    WindowOptions options;
    bool visible = false;
    bool keyboard_autorepeat = true;
    bool touch_input = false;
    std::unique_ptr<Private> priv;
};

} // namespace Orv::Graphics
