#pragma once
// One OpenAL buffer: a block of samples that sources play, and its loader
// from data files.
//
// Owns one buffer name on the current context. OpenAL copies the data given
// to it. A buffer may be deleted only when no source holds it attached or
// queued. OpenAL errors are not checked.

#include "core/noncopyable.h"
#include "datafile/object_loader.h"

#include <AL/al.h>

#include <string>

namespace Orv::AL {

class Sound;

class Buffer: public NonCopyable {
public:
    class Loader;

    Buffer();
    ~Buffer();

    // size bytes of samples in format at freq sample frames per second.
    void data(ALenum format, const void *bytes, unsigned size, unsigned freq);
    void data(const Sound &sound);
    // Decodes a whole sound file into the buffer (Sound::load_file, with
    // its exceptions).
    void load_data(const std::string &name);

private:
    friend class Source;

    ALuint id;
};

// Keyword "sound_data" (one string): the bytes of an encoded sound file,
// decoded whole into the buffer. Decoding errors are those of
// Sound::load_io.
class Buffer::Loader: public DataFile::ObjectLoader<Buffer> {
public:
    explicit Loader(Buffer &buffer);

private:
    void sound_data(const std::string &bytes);
};

} // namespace Orv::AL
