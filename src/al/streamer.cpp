#include "al/streamer.h"

#include "io/read_fully.h"

#include <vector>

namespace Orv::AL {

Streamer::Streamer(Source &source): source(source)
{
}

Streamer::~Streamer()
{
    source.stop();
    source.clear_buffers();
}

void Streamer::play(SoundDecoder &d)
{
    decoder = &d;
    tick();
    source.play();
}

void Streamer::stop()
{
    decoder = nullptr;
    source.stop();
}

void Streamer::tick()
{
    for (unsigned processed = source.get_buffers_processed(); processed && !buffers.empty(); --processed) {
        source.unqueue_buffer(*buffers.front());
        buffers.pop_front();
    }
    if (!decoder)
        return;

    const unsigned rate = decoder->get_frequency();
    const unsigned length = rate & ~15u;
    // Most ticks find the queue full: they allocate no staging block.
    const unsigned queued = source.get_buffers_queued();
    if (length && queued < max_buffers) {
        std::vector<char> staging(length);
        for (unsigned slot = queued; slot < max_buffers; ++slot) {
            const unsigned filled = IO::read_fully(*decoder, staging.data(), length);
            if (!filled)
                continue;
            auto buffer = std::make_unique<Buffer>();
            buffer->data(decoder->get_format(), staging.data(), filled, rate);
            source.queue_buffer(*buffer);
            buffers.push_back(std::move(buffer));
        }
    }

    // Only after the refill: started with an empty queue a source stays
    // stopped, and a stopped source reports its whole queue as processed, so
    // the next tick would drop the new buffers unplayed.
    const ALint state = source.get_state();
    if (state != AL_PLAYING && state != AL_PAUSED)
        source.play();

    if (decoder->eof())
        decoder = nullptr;
}

} // namespace Orv::AL
