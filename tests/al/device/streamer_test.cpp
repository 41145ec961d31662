/*
 * Checks how Streamer keeps a Source fed from a SoundDecoder. FakeDecoder counts the bytes it
 * hands out and the capacities it is asked for, and OpenAL queries show the source's state and
 * buffers. play fills and queues the first buffers and starts the source; each later tick replaces
 * played buffers and restarts a stopped source. Stop, end of data and destruction each let the
 * decoder go. Every test ends on alGetError, so an OpenAL call that failed anywhere along the way
 * shows up.
 */
#include "al/exceptions.h"
#include "al/source.h"
#include "al/streamer.h"
#include "audio_context.h"
#include "fake_decoder.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <set>


namespace {

using namespace Orv::AL;
using OrvTest::FakeDecoder;
using OrvTest::wait_until;

// 44100 with its low four bits cleared: a quarter second of 16-bit stereo.
constexpr unsigned full = 44096;

class Streaming: public OrvTest::WithContext {
protected:
    // The sizes of all buffers alive: those the streamer made.
    static std::multiset<ALint> buffer_sizes()
    {
        // Only buffer names 1 to 1023 are probed, so a buffer with a higher name would be missed;
        // the multiset keeps duplicate sizes, so four equal buffers count as four.
        std::multiset<ALint> sizes;
        for (ALuint n = 1; n < 1024; ++n) {
            if (alIsBuffer(n)) {
                ALint size = -1;
                alGetBufferi(n, AL_SIZE, &size);
                sizes.insert(size);
            }
        }
        return sizes;
    }
};

TEST_F(Streaming, PlayQueuesFourFullBuffers)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, 10 * full);
    // At most 10000 bytes come back per read, so one 44096-byte buffer takes five reads (4 × 10000
    // + 4096). The checks below show the streamer keeps reading until each buffer is full rather
    // than queuing short ones.
    decoder.chunk = 10000;
    streamer.play(decoder);
    EXPECT_EQ(decoder.delivered, 4 * full);
    EXPECT_EQ(decoder.asked.front(), full);
    EXPECT_EQ(source.get_buffers_queued(), 4u);
    EXPECT_EQ(buffer_sizes(), (std::multiset<ALint>{full, full, full, full}));
    EXPECT_EQ(source.get_state(), AL_PLAYING);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, LastBufferIsShortAndTheEndLetsGo)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, full + 1000);
    streamer.play(decoder);
    // The first buffer takes 44096 bytes and the second the remaining 1000; the read after that
    // returns zero, which sets the decoder's end flag.
    EXPECT_EQ(source.get_buffers_queued(), 2u);
    ASSERT_TRUE(decoder.eof());
    EXPECT_EQ(buffer_sizes(), (std::multiset<ALint>{full, 1000}));

    // The decoder is forgotten: later ticks read nothing and, once the
    // music has played out, leave the source stopped.
    const std::size_t reads = decoder.asked.size();
    // tick runs inside the polled condition so played buffers get unqueued; the wait ends only
    // when the source is stopped and its queue is empty at once.
    ASSERT_TRUE(wait_until([&] {
        streamer.tick();
        return source.get_state() == AL_STOPPED && source.get_buffers_queued() == 0;
    }));
    EXPECT_EQ(decoder.asked.size(), reads);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, PlayedBuffersAreReplaced)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, 40 * full);
    streamer.play(decoder);
    ASSERT_TRUE(wait_until([&] { return source.get_buffers_processed() >= 2; }));
    // Each buffer lasts a quarter second, so polling can overshoot; a third processed buffer would
    // change the counts below, so the test stops here.
    ASSERT_EQ(source.get_buffers_processed(), 2u) << "the test ran late";

    streamer.tick();
    // The two played buffers were unqueued, refilled and requeued: 4 + 2 = 6 buffers' worth read,
    // and the queue is back at four.
    EXPECT_EQ(decoder.delivered, 6 * full);
    EXPECT_EQ(source.get_buffers_queued(), 4u);
    EXPECT_EQ(source.get_state(), AL_PLAYING);
    // Nothing played: nothing to do.
    streamer.tick();
    EXPECT_EQ(decoder.delivered, 6 * full);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// A source that ran dry plays again, and the buffers queued for it are not
// dropped unplayed at the next tick.
TEST_F(Streaming, SourceThatRanDryIsRestarted)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, 40 * full);
    streamer.play(decoder);
    ASSERT_TRUE(wait_until([&] { return source.get_state() == AL_STOPPED; }));

    // All four buffers have played out, so this tick refills all four (8 × 44096 bytes in total)
    // and must start the source again.
    streamer.tick();
    EXPECT_EQ(source.get_state(), AL_PLAYING);
    EXPECT_EQ(source.get_buffers_queued(), 4u);
    EXPECT_EQ(decoder.delivered, 8 * full);
    // A second tick shows the freshly queued buffers are not taken for processed ones: nothing
    // more is read and four stay queued.
    streamer.tick();
    EXPECT_EQ(source.get_state(), AL_PLAYING);
    EXPECT_EQ(source.get_buffers_queued(), 4u);
    EXPECT_EQ(decoder.delivered, 8 * full);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, StopLetsTheDecoderGo)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_MONO16, 40 * full);
    // With the end flag never set, only stop can keep later ticks from reading.
    decoder.sets_eof = false;
    streamer.play(decoder);
    streamer.stop();
    EXPECT_EQ(source.get_state(), AL_STOPPED);
    const unsigned delivered = decoder.delivered;
    streamer.tick();
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    EXPECT_EQ(decoder.delivered, delivered);
    EXPECT_EQ(source.get_state(), AL_STOPPED);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, RateBelowSixteenQueuesNothing)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(15, AL_FORMAT_MONO16, 1000);
    // At a rate of 15, neither play nor tick calls read even once, and no buffer is queued.
    streamer.play(decoder);
    streamer.tick();
    EXPECT_TRUE(decoder.asked.empty());
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, ReadFailureKeepsWhatWasQueued)
{
    Source source;
    Streamer streamer(source);
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, 40 * full);
    // Reads 1 and 2 each fill a 44096-byte buffer; read 3 throws, play passes the mp3_error on,
    // and the two filled buffers stay queued.
    decoder.fail_at_read = 3;
    EXPECT_THROW(streamer.play(decoder), mp3_error);
    EXPECT_EQ(source.get_buffers_queued(), 2u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(Streaming, DestructionReleasesTheSource)
{
    Source source;
    FakeDecoder decoder(44100, AL_FORMAT_STEREO16, 40 * full);
    {
        Streamer streamer(source);
        // Leaving this scope destroys the streamer while buffers are queued and playing; the
        // checks below require that the source ends up stopped with an empty queue and every
        // buffer deleted.
        streamer.play(decoder);
    }
    EXPECT_EQ(source.get_state(), AL_STOPPED);
    EXPECT_EQ(source.get_buffers_queued(), 0u);
    // Every buffer is deleted.
    for (ALuint n = 1; n < 1024; ++n)
        EXPECT_FALSE(alIsBuffer(n)) << n;
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

} // namespace
