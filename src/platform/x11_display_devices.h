#pragma once
// Display devices of an X server through RandR: each output is a device,
// its modes are the output's modes. The primary output is the one the
// server names, or else the first connected one. A mode switch sets the
// CRTC that drives the output and is undone at process exit, and on a
// fatal signal, when the program has not undone it itself.

#include "platform/display_devices.h"

namespace Orv::Platform {

class X11Connection;

class X11DisplayDevices: public DisplayDevices {
public:
    // The connection must outlive the object.
    explicit X11DisplayDevices(X11Connection &connection);

    std::vector<DisplayDevice> enumerate() override;
    bool set_mode(unsigned device, unsigned mode, bool with_rate) override;

private:
    X11Connection &connection;
    // Per device: the RandR output, and the RandR mode of each listed mode.
    std::vector<unsigned long> outputs;
    std::vector<std::vector<unsigned long>> mode_ids;
};

} // namespace Orv::Platform
