#pragma once
// Sound output devices and their contexts, through the system's OpenAL
// library (which the modules that use these calls link).
//
// Failures come back as null or false; the caller turns them into
// exceptions. Which device "default" means, and whether one exists on a
// machine without a sound card, is the library's configuration
// (ALSOFT_DRIVERS, ALSOFT_CONF).

#include <AL/alc.h>

namespace Orv::Platform {

// Opens the named output device, or the default one when name is null.
ALCdevice *audio_open_device(const char *name);
void audio_close_device(ALCdevice *device);

// A context with the device's default attributes.
ALCcontext *audio_create_context(ALCdevice *device);
bool audio_make_context_current(ALCcontext *context);
// Makes no context current first when context is the current one: OpenAL
// refuses to destroy the current context.
void audio_destroy_context(ALCcontext *context);

} // namespace Orv::Platform
