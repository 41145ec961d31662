/*
 * Lists monitors and modes once, from a DisplayDevices source, into two vectors kept for the
 * display's life. Modes are then looked up and switched through the same source. Each VideoMode
 * points at its Monitor and each Monitor lists pointers into modes, so both vectors are reserved
 * in full before any element is added. priv->device_modes maps each kept mode back to the device's
 * own index for set_mode. The X connection, when there is one, pumps window messages, and tick
 * turns focus changes recorded in focus_window into display signals.
 */
#include "graphics/display.h"

#include "core/exceptions.h"
#include "graphics/display_private.h"
#include "graphics/error_dialog.h"
#include "graphics/unsupported_video_mode.h"
#include "graphics/window.h"
#include "platform/x11_display_devices.h"
#include "strings/format.h"

#include <cmath>
#include <stdexcept>

namespace Orv::Graphics {

Display::Display(const std::string &name): Display(name, nullptr) {}

Display::Display(const std::string &name, std::unique_ptr<Platform::DisplayDevices> devices)
    : priv(std::make_unique<Private>())
{
    // A function-local static, so only the first display of the process makes it. It exists before
    // the connection is tried, so it is in place for the exception thrown below.
    static ErrorDialog error_dialog(name);
    priv->connection = Platform::X11Connection::open(name);
    if (!priv->connection)
        throw system_error(format("XOpenDisplay(%s)", Platform::X11Connection::display_name(name)),
                           "cannot open display");
    // Injected devices replace only the listing of monitors and modes; the connection is still
    // opened and serves windows.
    if (devices)
        priv->devices = std::move(devices);
    else
        priv->devices = std::make_unique<Platform::X11DisplayDevices>(*priv->connection);
    enumerate();
}

// No connection is opened here: priv->connection stays null, and both process_event and
// Window::init check for that.
Display::Display(std::unique_ptr<Platform::DisplayDevices> devices): priv(std::make_unique<Private>())
{
    priv->devices = std::move(devices);
    enumerate();
}

Display::~Display() = default;

void Display::enumerate()
{
    const std::vector<Platform::DisplayDevice> devices = priv->devices->enumerate();
    // Sized once, so that the pointers between monitors and modes hold.
    std::size_t mode_count = 0;
    // This total counts modes before duplicates are dropped, so the reserve is an upper bound of
    // the final size.
    for (const Platform::DisplayDevice &device: devices)
        mode_count += device.modes.size();
    monitors.reserve(devices.size());
    modes.reserve(mode_count);

    for (const Platform::DisplayDevice &device: devices) {
        Monitor &monitor = monitors.emplace_back();
        monitor.index = static_cast<unsigned>(monitors.size() - 1);
        monitor.name = device.name;
        if (device.primary)
            primary_monitor = &monitor;
        for (std::size_t m = 0; m < device.modes.size(); ++m) {
            VideoMode mode(device.modes[m].width, device.modes[m].height);
            mode.monitor = &monitor;
            // Taken before the duplicate check, and dropped modes are never stored, so every kept
            // mode's index equals its position in modes.
            mode.index = static_cast<unsigned>(modes.size());
            mode.rate = device.modes[m].rate;
            // Modes that differ in what a VideoMode does not hold (colour
            // depth, timings) are one mode: the first listed.
            const VideoMode *kept = find_mode(mode, 0.5f);
            if (!kept) {
                modes.push_back(mode);
                // Kept parallel to modes: entry i is the device's own index for modes[i].
                priv->device_modes.push_back(static_cast<unsigned>(m));
                kept = &modes.back();
                monitor.video_modes.push_back(kept);
            }
            // Points at the kept mode even when the current one was merged into it; with no
            // matching index, the desktop mode stays null.
            if (device.current == static_cast<int>(m))
                monitor.desktop_settings.mode = kept;
        }
        // current_settings starts equal to the desktop settings; set_mode updates its mode later.
        monitor.current_settings = monitor.desktop_settings;
    }
}

const VideoMode &Display::get_desktop_mode() const
{
    if (!primary_monitor || !primary_monitor->desktop_settings.mode)
        throw std::logic_error("no desktop mode");
    return *primary_monitor->desktop_settings.mode;
}

const VideoMode *Display::find_mode(const VideoMode &request, float rate_tolerance) const
{
    const VideoMode *best = nullptr;
    float best_distance = 0;
    for (const VideoMode &mode: modes) {
        if (request.monitor && mode.monitor != request.monitor)
            continue;
        if (mode.width != request.width || mode.height != request.height)
            continue;
        // With rate 0 the target becomes the monitor's current rate. A monitor at 60 Hz asked for
        // 1280x720 at rate 0 picks its 60 Hz mode over 75 Hz. A monitor without a current mode
        // targets 0, which favours the lowest rate.
        float target = request.rate;
        if (request.rate != 0) {
            // Bounds are inclusive: 60 with tolerance 0.5 accepts 59.5 through 60.5.
            if (mode.rate < request.rate - rate_tolerance || mode.rate > request.rate + rate_tolerance)
                continue;
        } else {
            const VideoMode *current = mode.monitor->current_settings.mode;
            target = current ? current->rate : 0;
        }
        const float distance = std::fabs(mode.rate - target);
        if (!best || distance < best_distance) {
            best = &mode;
            best_distance = distance;
        }
    }
    return best;
}

const VideoMode *Display::find_mode(unsigned width, unsigned height) const
{
    return find_mode(VideoMode(width, height), 0.5f);
}

void Display::set_mode(const VideoMode &request, bool /*mode_hint*/)
{
    const VideoMode *best = find_mode(request, 0.5f);
    if (!best)
        throw unsupported_video_mode(request);
    const unsigned monitor = best->monitor->index;
    // The device gets its own mode index through device_modes, and whether a rate was asked for.
    if (!priv->devices->set_mode(monitor, priv->device_modes[best->index], request.rate != 0))
        throw unsupported_video_mode(request);
    // Recorded only after the system accepted the switch, so a refused switch leaves
    // current_settings as it was.
    monitors[monitor].current_settings.mode = best;
}

void Display::restore_mode()
{
    // A throw for one monitor ends the loop and leaves the later monitors as they are.
    for (const Monitor &monitor: monitors)
        if (monitor.desktop_settings.mode)
            set_mode(*monitor.desktop_settings.mode, false);
}

void Display::add_window(Window &window)
{
    // The window emits these from its own event handler during tick; the display only records
    // which window has the focus.
    window.signal_got_focus.connect([this, &window] { focus_window = &window; });
    window.signal_lost_focus.connect([this] { focus_window = nullptr; });
}

void Display::remove_window(Window &window)
{
    // Clearing here keeps get_focus_window from returning a destroyed window.
    if (focus_window == &window)
        focus_window = nullptr;
}

void Display::tick()
{
    // Only the state before and after the whole batch is compared. Focus moving between two of the
    // program's windows in one tick, or leaving and returning, emits nothing.
    const bool had_focus = focus_window;
    while (process_event()) {
    }
    const bool has_focus = focus_window;
    if (had_focus && !has_focus)
        signal_lost_focus();
    else if (!had_focus && has_focus)
        signal_got_focus();
}

bool Display::process_event()
{
    Platform::WindowMessage msg;
    // A display without a connection has nothing to pump and reports no message.
    if (!priv->connection || !priv->connection->peek_message(msg))
        return false;
    priv->connection->dispatch_message(msg);
    return true;
}

} // namespace Orv::Graphics
