#pragma once
// The connection to the desktop: its monitors and their video modes, the
// switch of a monitor to a fullscreen mode and back, the registry of the
// program's windows with the one that has the keyboard focus, and the
// message pump that delivers every window message of the program.
//
// Create one display before any window and call tick once per frame; window
// signals are emitted from inside tick. Monitors and modes are listed by the
// constructor and never change afterwards, so pointers to them stay valid
// for the display's life. Main thread only.

#include "graphics/monitor.h"
#include "graphics/video_mode.h"

#include <sigc++/signal.h>

#include <memory>
#include <string>
#include <vector>

namespace Orv::Platform {
class DisplayDevices;
}

namespace Orv::Graphics {

class Window;

class Display {
public:
    // Opens the X display of that name (empty: the one in DISPLAY) and
    // lists its monitors and modes; Orv::system_error "XOpenDisplay(name)"
    // when it cannot be opened. The first display of the process installs
    // the ErrorDialog as the current error reporter, for good.
    explicit Display(const std::string &name = std::string());
    // The same, with the monitors and modes of another source (null: the
    // server's own).
    Display(const std::string &name, std::unique_ptr<Platform::DisplayDevices> devices);
    // A display over another source of monitors and modes without a
    // connection: it pumps nothing and no window can open on it.
    explicit Display(std::unique_ptr<Platform::DisplayDevices> devices);
    // Restores no video mode.
    ~Display();

    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // Emitted by tick when the keyboard focus comes to the program's
    // windows from elsewhere, or leaves them.
    sigc::signal<void()> signal_got_focus;
    sigc::signal<void()> signal_lost_focus;

    const std::vector<Monitor> &get_monitors() const { return monitors; }
    // Null when no monitor is the primary one.
    const Monitor *get_primary_monitor() const { return primary_monitor; }
    // Every mode of every monitor, in the system's order.
    const std::vector<VideoMode> &get_modes() const { return modes; }
    // The registered window that has the keyboard focus, or null.
    Window *get_focus_window() const { return focus_window; }

    // The primary monitor's desktop mode; std::logic_error "no desktop
    // mode" when there is none.
    const VideoMode &get_desktop_mode() const;

    // The mode of the request's size (on its monitor, when it names one)
    // whose rate is nearest the requested rate, within rate_tolerance of
    // it; a request of rate 0 takes the rate the monitor runs at now. Of
    // equal distances the first listed wins. Null when none fits.
    const VideoMode *find_mode(const VideoMode &request, float rate_tolerance) const;
    const VideoMode *find_mode(unsigned width, unsigned height) const;

    // Switches the monitor of the best match (tolerance 0.5) to it;
    // unsupported_video_mode for the request when there is none or the
    // system refuses. mode_hint has no meaning on this platform.
    void set_mode(const VideoMode &request, bool mode_hint);
    // Puts every monitor that has a desktop mode back into it; the errors
    // of set_mode pass.
    void restore_mode();

    // Called by the window's constructor and destructor.
    void add_window(Window &window);
    void remove_window(Window &window);

    // Delivers every queued window message, and those that handlers cause
    // on the way; then reports a change of the program's focus.
    void tick();
    // Delivers one message; false when none was queued.
    bool process_event();

    // The platform part, defined in graphics/display_private.h for the
    // module's own classes.
    struct Private;
    Private &get_private() { return *priv; }

private:
    void enumerate();

    std::vector<Monitor> monitors;
    Monitor *primary_monitor = nullptr;
    std::vector<VideoMode> modes;
    std::unique_ptr<Private> priv;
    Window *focus_window = nullptr;
};

} // namespace Orv::Graphics
