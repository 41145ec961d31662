#pragma once
// A whole decoded sound in memory: its OpenAL format, rate and bytes.
//
// Holds one block at a time; every load replaces it. A load reads until the
// decoder returns no more: up to the size the decoder announces, or, from a
// decoder that announces none (MP3), growing the block as the data comes.

#include "al/sound_decoder.h"
#include "core/noncopyable.h"
#include "io/seekable.h"

#include <AL/al.h>

#include <memory>
#include <string>

namespace Orv::AL {

class Sound: public NonCopyable {
public:
    Sound();
    ~Sound();

    // Takes format and rate from the decoder and reads all it delivers from
    // where it stands. An exception of the decoder's read leaves the sound
    // with the new format and rate and what was read (with an announced
    // size: a block of that size, zero beyond what was read).
    void load_decoder(SoundDecoder &decoder);
    // Opens a decoder on the file (SoundDecoder::open_file) and loads from
    // it. When opening fails the sound is unchanged.
    void load_file(const std::string &name);
    // The same on a stream that stays the caller's (SoundDecoder::open_io).
    void load_io(IO::Seekable &io);

    // AL_FORMAT_MONO8 in a new sound.
    ALenum get_format() const { return format; }
    unsigned get_frequency() const { return freq; }
    unsigned get_size() const { return size; }
    // size bytes, or null in a new sound.
    const char *get_data() const { return data.get(); }

private:
    ALenum format = AL_FORMAT_MONO8;
    unsigned freq = 0;
    unsigned size = 0;
    std::unique_ptr<char[]> data;
};

} // namespace Orv::AL
