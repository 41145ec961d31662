#pragma once
// OpenAL sample formats and their layout.
//
// Four formats are used: AL_FORMAT_MONO8, AL_FORMAT_MONO16,
// AL_FORMAT_STEREO8 and AL_FORMAT_STEREO16. Eight-bit samples are unsigned,
// sixteen-bit ones signed little-endian, stereo interleaved left first.
// Every other value throws std::invalid_argument naming the function.

#include <AL/al.h>

namespace Orv::AL {

// The format of samples of sample_size bytes (1 or 2) in channels channels
// (1 or 2); anything else throws "create_format".
ALenum create_format(int sample_size, int channels);

// Bytes per sample of one channel: 1 or 2.
unsigned get_sample_size(ALenum format);
// 1 or 2.
unsigned get_n_channels(ALenum format);
// Bytes per sample frame (all channels). An unknown format throws
// "get_sample_size", the first thing asked.
unsigned get_unit_size(ALenum format);

} // namespace Orv::AL
