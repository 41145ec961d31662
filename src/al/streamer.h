#pragma once
// Plays a long sound (the soundtrack) through one source without decoding
// it all: a queue of up to four buffers, each a quarter to one second of
// sound, is refilled from a decoder by tick, once per rendered frame.
//
// Neither the source nor the decoder is owned; the streamer owns the buffers
// it queued. A tick decodes at most the buffers played since the previous
// tick plus what fills the queue again. A source that ran dry (stopped for
// want of data) is started again once the queue has been refilled. Main
// thread only; OpenAL errors are not checked.

#include "al/buffer.h"
#include "al/sound_decoder.h"
#include "al/source.h"
#include "core/noncopyable.h"

#include <list>
#include <memory>

namespace Orv::AL {

class Streamer: public NonCopyable {
public:
    explicit Streamer(Source &source);
    // Stops the source and detaches and deletes every buffer.
    ~Streamer();

    // Streams from the decoder (which must stay alive until stop, or until
    // a tick finds its end flag set): one tick, then the source plays.
    void play(SoundDecoder &decoder);
    // Forgets the decoder and stops the source. Its buffers are deleted as
    // later ticks find them processed.
    void stop();
    // Deletes the buffers the source has played; while a decoder is set,
    // fills the free places of the queue (a buffer of the decoder's rate in
    // bytes, cut down to a multiple of 16: 44096 bytes at 44.1 kHz) and
    // starts the source when it is neither playing nor paused. Forgets the
    // decoder once its end flag is set. Exceptions of the decoder's read
    // leave the buffers queued before them in place.
    void tick();

private:
    static constexpr unsigned max_buffers = 4;

    Source &source;
    SoundDecoder *decoder = nullptr;
    // Queued on the source, oldest first.
    std::list<std::unique_ptr<Buffer>> buffers;
};

} // namespace Orv::AL
