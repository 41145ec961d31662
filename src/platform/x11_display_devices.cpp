/*
 * Lists the X server's RandR outputs as display devices and switches the mode of one of them.
 * enumerate queries the screen resources once and fills three parallel lists, indexed the same
 * way: the returned devices, the RandR output of each, and the RandR mode ids behind each device's
 * modes. set_mode reads only the last two, so its device and mode indices refer to the most recent
 * enumerate. Each change is reported to X11ModeRestorer, before the change and again after it
 * succeeds.
 */
#include "platform/x11_display_devices.h"

#include "platform/x11_connection.h"
#include "platform/x11_mode_restorer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace Orv::Platform {

namespace {

// Divides the pixel clock by pixels per frame, where double scan doubles the lines and interlace
// halves them. For example, dotClock 148500000 with hTotal 2200 and vTotal 1125 gives 148500000 /
// 2475000 = 60. A mode with a zero total yields 0 rather than dividing by zero.
float refresh_rate(const XRRModeInfo &m)
{
    double lines = m.vTotal;
    if (m.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (m.modeFlags & RR_Interlace)
        lines /= 2;
    if (m.hTotal == 0 || lines == 0)
        return 0;
    return static_cast<float>(m.dotClock / (m.hTotal * lines));
}

// Linear search of the screen's mode list; null when an output names a mode that the list lacks.
const XRRModeInfo *find_mode_info(const XRRScreenResources &resources, RRMode id)
{
    for (int i = 0; i < resources.nmode; ++i)
        if (resources.modes[i].id == id)
            return &resources.modes[i];
    return nullptr;
}

// Version 1.3 is required because enumerate calls XRRGetScreenResourcesCurrent and
// XRRGetOutputPrimary.
bool has_randr(Display *display)
{
    int event_base, error_base, major = 0, minor = 0;
    // Primary outputs came with 1.3.
    return XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 3));
}

} // namespace

X11DisplayDevices::X11DisplayDevices(X11Connection &connection): connection(connection) {}

std::vector<DisplayDevice> X11DisplayDevices::enumerate()
{
    std::vector<DisplayDevice> devices;
    // Old entries are dropped first, so set_mode can never mix indices from two enumerations, even
    // when this call returns early with no devices.
    outputs.clear();
    mode_ids.clear();
    Display *display = connection.get_xdisplay();
    if (!has_randr(display))
        return devices;
    const Window root = connection.get_root();
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return devices;
    const RROutput primary = XRRGetOutputPrimary(display, root);
    // Index in devices of the first connected output, used below when the server names no primary
    // output.
    int first_connected = -1;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo *output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        // A skipped output is added to none of the three lists, which keeps them aligned index by
        // index.
        if (!output)
            continue;
        DisplayDevice device;
        device.name.assign(output->name, output->nameLen);
        device.primary = resources->outputs[i] == primary;
        if (output->connection == RR_Connected && first_connected < 0)
            first_connected = static_cast<int>(devices.size());
        // An output without a CRTC has no active mode, so device.current is left at its default.
        RRMode current = None;
        if (output->crtc) {
            if (XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                current = crtc->mode;
                XRRFreeCrtcInfo(crtc);
            }
        }
        std::vector<unsigned long> ids;
        for (int m = 0; m < output->nmode; ++m) {
            const XRRModeInfo *info = find_mode_info(*resources, output->modes[m]);
            if (!info)
                continue;
            if (info->id == current)
                device.current = static_cast<int>(device.modes.size());
            device.modes.push_back({info->width, info->height, refresh_rate(*info)});
            ids.push_back(info->id);
        }
        devices.push_back(std::move(device));
        outputs.push_back(resources->outputs[i]);
        mode_ids.push_back(std::move(ids));
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    // This runs after the loop because only then is it known that no output matched the primary.
    if (primary == None && first_connected >= 0)
        devices[first_connected].primary = true;
    return devices;
}

// Fetches the screen resources again because enumerate freed its own. Out-of-range indices return
// false without any X call.
bool X11DisplayDevices::set_mode(unsigned device, unsigned mode, bool /*with_rate*/)
{
    // A RandR mode carries its own rate: there is no rate to leave open.
    if (device >= outputs.size() || mode >= mode_ids[device].size())
        return false;
    Display *display = connection.get_xdisplay();
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, connection.get_root());
    if (!resources)
        return false;
    bool done = false;
    XRROutputInfo *output = XRRGetOutputInfo(display, resources, outputs[device]);
    XRRCrtcInfo *crtc = output && output->crtc ? XRRGetCrtcInfo(display, resources, output->crtc) : nullptr;
    if (crtc) {
        const RRMode target = mode_ids[device][mode];
        // Reported to the restorer before the request, so the mode that was active can be restored
        // later; re-setting the current mode is not reported.
        if (target != crtc->mode)
            X11ModeRestorer::remember(connection.get_name(), output->crtc);
        X11Connection::ErrorTrap trap(connection);
        // Only the mode changes; the CRTC's position, rotation and set of outputs are passed back
        // as they were.
        const Status status = XRRSetCrtcConfig(display, resources, output->crtc, CurrentTime, crtc->x, crtc->y,
                                               target, crtc->rotation, crtc->outputs, crtc->noutput);
        std::string error;
        // Success needs both conditions: no X error caught by the trap, and RandR reporting
        // success.
        done = trap.check(error) && status == RRSetConfigSuccess;
        if (done)
            X11ModeRestorer::changed(connection.get_name(), output->crtc, target);
        XRRFreeCrtcInfo(crtc);
    }
    if (output)
        XRRFreeOutputInfo(output);
    XRRFreeScreenResources(resources);
    return done;
}

} // namespace Orv::Platform
