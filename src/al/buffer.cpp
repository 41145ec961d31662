#include "al/buffer.h"

#include "al/sound.h"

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

} // namespace Orv::AL
