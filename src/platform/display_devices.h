#pragma once
// The desktop's display devices (monitors) and the video modes each offers,
// as the system lists them, and the switch of a device to one of its modes.

#include <string>
#include <vector>

namespace Orv::Platform {

struct DisplayDeviceMode {
    unsigned width = 0;
    unsigned height = 0;
    float rate = 0; // Hz; 0 when the system does not know it
};

struct DisplayDevice {
    std::string name;
    bool primary = false;
    std::vector<DisplayDeviceMode> modes; // in the system's order
    int current = -1;                     // index of the mode in force, -1 when unknown or off
};

class DisplayDevices {
public:
    virtual ~DisplayDevices() = default;

    // Every device, in the system's order. Called once, before set_mode.
    virtual std::vector<DisplayDevice> enumerate() = 0;

    // Switches a device (index in the enumeration) to one of its modes;
    // with_rate false lets the system choose the refresh rate. False when
    // the system refuses.
    virtual bool set_mode(unsigned device, unsigned mode, bool with_rate) = 0;
};

} // namespace Orv::Platform
