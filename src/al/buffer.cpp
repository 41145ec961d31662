/*
 * Wraps one OpenAL buffer name, made on construction and deleted on destruction, and fills it
 * either from raw samples or from a Sound decoded from a file or from loader bytes.
 */
#include "al/buffer.h"

#include "al/sound.h"
#include "io/memory.h"

namespace Orv::AL {

Buffer::Buffer()
{
    alGenBuffers(1, &id);
}

Buffer::~Buffer()
{
    alDeleteBuffers(1, &id);
}

void Buffer::data(ALenum format, const void *bytes, unsigned size, unsigned freq)
{
    alBufferData(id, format, bytes, ALsizei(size), ALsizei(freq));
}

void Buffer::data(const Sound &sound)
{
    data(sound.get_format(), sound.get_data(), sound.get_size(), sound.get_frequency());
}

void Buffer::load_data(const std::string &name)
{
    Sound sound;
    sound.load_file(name);
    data(sound);
}

Buffer::Loader::Loader(Buffer &buffer): ObjectLoader(buffer)
{
    add("sound_data", &Loader::sound_data);
}

void Buffer::Loader::sound_data(const std::string &bytes)
{
    // The keyword's bytes are read in place through a memory stream and decoded whole before the
    // buffer is filled.
    IO::Memory in(bytes.data(), unsigned(bytes.size()));
    Sound sound;
    sound.load_io(in);
    obj->data(sound);
}

} // namespace Orv::AL
