/*
 * Maps between OpenAL sample formats and their sample size and channel count, throwing
 * std::invalid_argument named after the function for anything outside the four formats.
 */
#include "al/format.h"

#include <stdexcept>

namespace Orv::AL {

ALenum create_format(int sample_size, int channels)
{
    if (channels == 1) {
        if (sample_size == 1)
            return AL_FORMAT_MONO8;
        if (sample_size == 2)
            return AL_FORMAT_MONO16;
    } else if (channels == 2) {
        if (sample_size == 1)
            return AL_FORMAT_STEREO8;
        if (sample_size == 2)
            return AL_FORMAT_STEREO16;
    }
    // Reached for any other combination, such as three channels or a sample size of 4.
    throw std::invalid_argument("create_format");
}

unsigned get_sample_size(ALenum format)
{
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_STEREO8:
        return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO16:
        return 2;
    }
    throw std::invalid_argument("get_sample_size");
}

unsigned get_n_channels(ALenum format)
{
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
        return 1;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
        return 2;
    }
    throw std::invalid_argument("get_n_channels");
}

unsigned get_unit_size(ALenum format)
{
    // For example, AL_FORMAT_STEREO16 gives 2 × 2 = 4 bytes per sample frame, and AL_FORMAT_MONO8
    // gives 1 × 1 = 1 byte.
    return get_sample_size(format) * get_n_channels(format);
}

} // namespace Orv::AL
