/*
 * Replaces the platform's display devices for tests. enumerate hands back the list given at
 * construction. set_mode appends a Switch to the caller's vector unless the caller's refuse flag
 * is set, and in that case it reports failure and records nothing. Both are held by reference, so
 * they must outlive this object.
 */
#pragma once
// Display devices as a test lists them: records every mode switch and
// refuses them while told to.

#include "platform/display_devices.h"

#include <string>
#include <utility>
#include <vector>

namespace OrvTest {

// device and mode are positions in enumerate's list and in that device's own mode list, with
// duplicates counted.
struct Switch {
    unsigned device, mode;
    bool with_rate;
};

class FakeDevices: public Orv::Platform::DisplayDevices {
public:
    FakeDevices(std::vector<Orv::Platform::DisplayDevice> devices, std::vector<Switch> &switches,
                const bool &refuse)
        : devices(std::move(devices)), switches(switches), refuse(refuse)
    {
    }

    std::vector<Orv::Platform::DisplayDevice> enumerate() override { return devices; }

    bool set_mode(unsigned device, unsigned mode, bool with_rate) override
    {
        if (refuse)
            return false;
        switches.push_back({device, mode, with_rate});
        return true;
    }

private:
    std::vector<Orv::Platform::DisplayDevice> devices;
    std::vector<Switch> &switches;
    const bool &refuse;
};

inline Orv::Platform::DisplayDevice device(const std::string &name, bool primary,
                                           std::vector<Orv::Platform::DisplayDeviceMode> modes, int current)
{
    Orv::Platform::DisplayDevice d;
    d.name = name;
    d.primary = primary;
    d.modes = std::move(modes);
    d.current = current;
    return d;
}

} // namespace OrvTest
