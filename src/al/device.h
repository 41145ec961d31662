#pragma once
// An open OpenAL output device.
//
// Owns one device handle from construction to destruction. Contexts made on
// it must be destroyed before it.

#include "core/noncopyable.h"

#include <AL/alc.h>

#include <string>

namespace Orv::AL {

class Device: public NonCopyable {
public:
    // Opens the default device. Throws std::runtime_error "Couldn't get
    // OpenAL device" when there is none (no sound card and no other output
    // configured).
    Device();
    // Opens the named device; the same failure.
    explicit Device(const std::string &name);
    ~Device();

private:
    friend class Context;

    ALCdevice *device;
};

} // namespace Orv::AL
