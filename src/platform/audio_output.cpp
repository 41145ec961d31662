/*
 * Forwards each call to OpenAL's context API, changing only the form of results: contexts are
 * created without an attribute list, and making one current reports success as a bool.
 */
#include "platform/audio_output.h"

namespace Orv::Platform {

ALCdevice *audio_open_device(const char *name)
{
    return alcOpenDevice(name);
}

void audio_close_device(ALCdevice *device)
{
    alcCloseDevice(device);
}

ALCcontext *audio_create_context(ALCdevice *device)
{
    return alcCreateContext(device, nullptr);
}

bool audio_make_context_current(ALCcontext *context)
{
    return alcMakeContextCurrent(context) == ALC_TRUE;
}

void audio_destroy_context(ALCcontext *context)
{
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

} // namespace Orv::Platform
