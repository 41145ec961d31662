#pragma once
// The platform part of a Display, for the graphics module's own classes.

#include "graphics/display.h"
#include "platform/display_devices.h"
#include "platform/x11_connection.h"

#include <memory>
#include <vector>

namespace Orv::Graphics {

struct Display::Private {
    // Null for a display over injected devices.
    std::unique_ptr<Platform::X11Connection> connection;
    std::unique_ptr<Platform::DisplayDevices> devices;
    // For each of the display's modes, its index in its device's list.
    std::vector<unsigned> device_modes;
};

} // namespace Orv::Graphics
