#pragma once
// One OpenAL source: where sound plays from, with its attached buffer or
// queue of buffers.
//
// Owns one source name on the current context. Every operation is one
// OpenAL call on it; OpenAL errors are not checked, a failing call leaves
// the source as it was. OpenAL unqueues from the front of the queue only,
// so the buffers given to unqueue_buffer and unqueue_buffers must be the
// oldest processed ones.

#include "core/noncopyable.h"

#include <AL/al.h>

#include <list>
#include <vector>

namespace Orv::AL {

class Buffer;

class Source: public NonCopyable {
public:
    Source();
    ~Source();

    // AL_INITIAL, AL_PLAYING, AL_PAUSED or AL_STOPPED.
    ALint get_state() const;

    void set_position(float x, float y, float z);
    void set_velocity(float x, float y, float z);
    void set_looping(bool looping);
    void set_gain(float gain);
    void set_rolloff_factor(float factor);

    // Attaches one buffer in place of the queue.
    void set_buffer(const Buffer &buffer);
    // Detaches every buffer.
    void clear_buffers();
    void queue_buffer(const Buffer &buffer);
    void unqueue_buffer(const Buffer &buffer);
    // One OpenAL call for the whole list, in list order.
    void queue_buffers(const std::list<Buffer *> &buffers);
    void unqueue_buffers(const std::list<Buffer *> &buffers);
    unsigned get_buffers_queued() const;
    unsigned get_buffers_processed() const;

    void play();
    void pause();
    void stop();
    void rewind();

private:
    static std::vector<ALuint> names(const std::list<Buffer *> &buffers);

    ALuint id;
};

} // namespace Orv::AL
