#pragma once
// The OpenAL context every source, buffer and stream works on.
//
// Owns one context handle on a Device, which must outlive it. The new
// context becomes the process's current one; sound is used from the main
// thread only.

#include "al/device.h"
#include "core/noncopyable.h"

#include <AL/alc.h>

namespace Orv::AL {

class Context: public NonCopyable {
public:
    // Throws std::runtime_error "Couldn't create OpenAL context".
    explicit Context(Device &device);
    // When this context is still current, no context is current afterwards.
    ~Context();

private:
    ALCcontext *context;
};

} // namespace Orv::AL
