/*
 * Opens an OpenAL output device through the platform layer, either the named one or the default
 * one (a null name), and closes it when the object is destroyed.
 */
#include "al/device.h"

#include "platform/audio_output.h"

#include <stdexcept>

namespace Orv::AL {

namespace {

ALCdevice *open_device(const char *name)
{
    ALCdevice *device = Platform::audio_open_device(name);
    if (!device)
        throw std::runtime_error("Couldn't get OpenAL device");
    return device;
}

} // namespace

Device::Device(): device(open_device(nullptr))
{
}

Device::Device(const std::string &name): device(open_device(name.c_str()))
{
}

Device::~Device()
{
    Platform::audio_close_device(device);
}

} // namespace Orv::AL
