/*
 * Wraps one OpenAL source name, generated in the constructor and deleted in the destructor. Each
 * method is a single OpenAL call on that name. Buffer lists are first turned into arrays of names,
 * so that one call queues or unqueues the whole list.
 */
#include "al/source.h"

#include "al/buffer.h"

#include <vector>

namespace Orv::AL {

// Copies each buffer's id in list order; an empty list gives an empty vector, and the queue calls
// then pass a count of 0.
std::vector<ALuint> Source::names(const std::list<Buffer *> &buffers)
{
    std::vector<ALuint> ids;
    ids.reserve(buffers.size());
    for (const Buffer *buffer: buffers)
        ids.push_back(buffer->id);
    return ids;
}

Source::Source()
{
    alGenSources(1, &id);
}

Source::~Source()
{
    alDeleteSources(1, &id);
}

ALint Source::get_state() const
{
    // AL_INITIAL is what the caller gets when the query leaves state unwritten.
    ALint state = AL_INITIAL;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state;
}

void Source::set_position(float x, float y, float z)
{
    alSource3f(id, AL_POSITION, x, y, z);
}

void Source::set_velocity(float x, float y, float z)
{
    alSource3f(id, AL_VELOCITY, x, y, z);
}

void Source::set_looping(bool looping)
{
    alSourcei(id, AL_LOOPING, looping ? 1 : 0);
}

void Source::set_gain(float gain)
{
    alSourcef(id, AL_GAIN, gain);
}

void Source::set_rolloff_factor(float factor)
{
    alSourcef(id, AL_ROLLOFF_FACTOR, factor);
}

void Source::set_buffer(const Buffer &buffer)
{
    // AL_BUFFER is set through the integer setter, so the unsigned buffer name is converted to
    // ALint.
    alSourcei(id, AL_BUFFER, ALint(buffer.id));
}

void Source::clear_buffers()
{
    alSourcei(id, AL_BUFFER, 0);
}

void Source::queue_buffer(const Buffer &buffer)
{
    alSourceQueueBuffers(id, 1, &buffer.id);
}

void Source::unqueue_buffer(const Buffer &buffer)
{
    // OpenAL writes the name it took off the queue back; it is not needed.
    ALuint name = buffer.id;
    alSourceUnqueueBuffers(id, 1, &name);
}

void Source::queue_buffers(const std::list<Buffer *> &buffers)
{
    std::vector<ALuint> ids = names(buffers);
    // The vector's size is narrowed to ALsizei, the count type OpenAL expects.
    alSourceQueueBuffers(id, ALsizei(ids.size()), ids.data());
}

void Source::unqueue_buffers(const std::list<Buffer *> &buffers)
{
    std::vector<ALuint> ids = names(buffers);
    alSourceUnqueueBuffers(id, ALsizei(ids.size()), ids.data());
}

unsigned Source::get_buffers_queued() const
{
    // Starting at 0 makes a query that writes nothing report an empty queue.
    ALint count = 0;
    alGetSourceiv(id, AL_BUFFERS_QUEUED, &count);
    return unsigned(count);
}

unsigned Source::get_buffers_processed() const
{
    // Likewise, 0 processed buffers when the query writes nothing.
    ALint count = 0;
    alGetSourceiv(id, AL_BUFFERS_PROCESSED, &count);
    return unsigned(count);
}

void Source::play()
{
    alSourcePlay(id);
}

void Source::pause()
{
    alSourcePause(id);
}

void Source::stop()
{
    alSourceStop(id);
}

void Source::rewind()
{
    alSourceRewind(id);
}

} // namespace Orv::AL
