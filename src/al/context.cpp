/*
 * Creates an OpenAL context on a device through the platform layer, makes it current, and destroys
 * it with the object.
 */
#include "al/context.h"

#include "platform/audio_output.h"

#include <stdexcept>

namespace Orv::AL {

Context::Context(Device &device): context(Platform::audio_create_context(device.device))
{
    if (!context)
        throw std::runtime_error("Couldn't create OpenAL context");
    Platform::audio_make_context_current(context);
}

Context::~Context()
{
    Platform::audio_destroy_context(context);
}

} // namespace Orv::AL
