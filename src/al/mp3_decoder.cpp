#include "al/mp3_decoder.h"

#include "al/exceptions.h"
#include "al/format.h"
#include "io/read_fully.h"

#include <mad.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace Orv::AL {

namespace {

// Bytes a Layer III frame may take from the frames before it.
constexpr unsigned max_reservoir = 511;

// The length of an ID3v2 tag that starts a stream, with its footer, or 0
// when head (up to ten bytes) is no tag header.
unsigned id3v2_length(const unsigned char *head, unsigned n)
{
    if (n < 10 || std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF || head[4] == 0xFF)
        return 0;
    unsigned size = 0;
    for (unsigned i = 6; i < 10; ++i) {
        if (head[i] & 0x80)
            return 0;
        size = size << 7 | head[i];
    }
    const bool footer = head[3] >= 4 && (head[5] & 0x10);
    return 10 + size + (footer ? 10 : 0);
}

// Sample frames in a frame of this header.
unsigned frame_samples(const mad_header &header)
{
    return 32 * MAD_NSBSAMPLES(&header);
}

// Main-data bytes a Layer III frame carries for itself and those after it:
// what follows its header, check word and side information.
unsigned main_data_bytes(const mad_header &header, unsigned frame_length)
{
    const bool mono = header.mode == MAD_MODE_SINGLE_CHANNEL;
    unsigned side = header.flags & MAD_FLAG_LSF_EXT ? (mono ? 9 : 17) : (mono ? 17 : 32);
    unsigned overhead = 4 + side + (header.flags & MAD_FLAG_PROTECTION ? 2 : 0);
    return frame_length > overhead ? frame_length - overhead : 0;
}

// How far back into the main data of the frames before it a Layer III
// frame starts its own, read from the side information after the header.
unsigned main_data_begin(const mad_header &header, const unsigned char *frame)
{
    const unsigned char *side = frame + 4 + (header.flags & MAD_FLAG_PROTECTION ? 2 : 0);
    if (header.flags & MAD_FLAG_LSF_EXT)
        return side[0];
    return unsigned(side[0]) << 1 | side[1] >> 7;
}

} // namespace

struct Mp3Decoder::State {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;

    State() { init(); }
    ~State() { finish(); }

    void init()
    {
        mad_stream_init(&stream);
        mad_frame_init(&frame);
        mad_synth_init(&synth);
        synth.pcm.length = 0;
    }

    void finish()
    {
        mad_synth_finish(&synth);
        mad_frame_finish(&frame);
        mad_stream_finish(&stream);
    }
};

bool Mp3Decoder::detect(const std::string &signature)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(signature[i]); };
    if (signature.size() >= 2 && byte(0) == 0xFF && byte(1) >= 0xE0)
        return true;
    return signature.size() >= 3 && signature.compare(0, 3, "ID3") == 0;
}

Mp3Decoder::Mp3Decoder(IO::Seekable &in):
    state(std::make_unique<State>()),
    in(in),
    in_buf(std::make_unique<unsigned char[]>(in_size + MAD_BUFFER_GUARD))
{
    const unsigned head = IO::read_fully(in, reinterpret_cast<char *>(in_buf.get()), 10);
    if (unsigned tag = id3v2_length(in_buf.get(), head))
        data_start = std::min<IO::SeekOffset>(tag, in.seek(0, IO::S_END));

    in.seek(data_start, IO::S_SET);
    buf_offset = data_start;
    if (!refill() || !decode_frame(false))
        throw std::runtime_error("no mp3 data");

    const mad_header &header = state->frame.header;
    format = create_format(2, header.mode == MAD_MODE_SINGLE_CHANNEL ? 1 : 2);
    freq = header.samplerate;
}

Mp3Decoder::~Mp3Decoder() = default;

unsigned Mp3Decoder::refill()
{
    mad_stream &stream = state->stream;
    unsigned keep = 0;
    if (stream.buffer) {
        const unsigned char *from = stream.bufend;
        if (stream.next_frame && stream.next_frame < stream.bufend)
            from = stream.next_frame;
        keep = stream.bufend - from;
        buf_offset += from - stream.buffer;
        std::memmove(in_buf.get(), from, keep);
    }

    unsigned n = 0;
    if (keep < in_size && !guarded)
        n = in.read(reinterpret_cast<char *>(in_buf.get()) + keep, in_size - keep);
    unsigned length = keep + n;
    if (!n && !guarded) {
        std::memset(in_buf.get() + keep, 0, MAD_BUFFER_GUARD);
        length += MAD_BUFFER_GUARD;
        guarded = true;
    }
    mad_stream_buffer(&stream, in_buf.get(), length);
    stream.error = MAD_ERROR_NONE;
    return n;
}

bool Mp3Decoder::decode_frame(bool whole)
{
    mad_stream &stream = state->stream;
    mad_frame &frame = state->frame;
    for (;;) {
        int result = whole ? mad_frame_decode(&frame, &stream) : mad_header_decode(&frame.header, &stream);
        if (result == 0)
            break;
        if (stream.error == MAD_ERROR_BUFLEN) {
            const bool was_guarded = guarded;
            if (!refill() && was_guarded)
                return false;
        } else if (!MAD_RECOVERABLE(stream.error)) {
            throw mp3_error("mad_frame_decode", stream.error);
        }
    }
    if (whole) {
        position = 0;
        mad_synth_frame(&state->synth, &frame);
    }
    return true;
}

void Mp3Decoder::restart(IO::SeekOffset offset)
{
    in.seek(offset, IO::S_SET);
    state->finish();
    state->init();
    buf_offset = offset;
    guarded = false;
    position = 0;
    refill();
}

IO::SeekOffset Mp3Decoder::frame_offset() const
{
    return buf_offset + (state->stream.this_frame - state->stream.buffer);
}

void Mp3Decoder::seek(unsigned offset)
{
    unsigned target = offset / get_unit_size(format);
    eof_flag = false;
    restart(data_start);
    if (!target)
        return;

    // The frames before the target that its decoding depends on: the last
    // two (the synthesis filter and the overlap of the transforms reach that
    // far back) and, for Layer III, those before them that hold its bit
    // reservoir. A Layer III frame whose reservoir reaches back beyond the
    // data (a stream cut out of a longer one) yields no samples.
    struct Mark {
        IO::SeekOffset offset;
        unsigned reservoir;
    };
    std::deque<Mark> marks;
    unsigned older = 0;    // reservoir bytes of all marks but the last two
    unsigned passed = 0;   // reservoir bytes of all frames passed, up to a limit
    IO::SeekOffset target_offset;
    for (;;) {
        if (!decode_frame(false)) {
            // The target lies beyond the end.
            state->synth.pcm.length = 0;
            return;
        }
        const mad_stream &stream = state->stream;
        const mad_header &header = state->frame.header;
        target_offset = frame_offset();
        const bool layer3 = header.layer == MAD_LAYER_III;
        if (!layer3 || main_data_begin(header, stream.this_frame) <= passed) {
            const unsigned samples = frame_samples(header);
            if (target < samples)
                break;
            target -= samples;
        }

        const unsigned reservoir = main_data_bytes(header, stream.next_frame - stream.this_frame);
        passed = std::min(passed + reservoir, max_reservoir);
        if (marks.size() >= 2)
            older += marks[marks.size() - 2].reservoir;
        marks.push_back({target_offset, reservoir});
        const unsigned need = layer3 ? max_reservoir : 0;
        while (marks.size() >= 3 && older - marks.front().reservoir >= need) {
            older -= marks.front().reservoir;
            marks.pop_front();
        }
    }

    restart(marks.empty() ? target_offset : marks.front().offset);
    do {
        if (!decode_frame(true)) {
            state->synth.pcm.length = 0;
            return;
        }
    } while (frame_offset() < target_offset);
    position = std::min<unsigned>(target, state->synth.pcm.length);
}

unsigned Mp3Decoder::read(char *buffer, unsigned size)
{
    const unsigned channels = get_n_channels(format);
    const unsigned unit = 2 * channels;
    const mad_pcm &pcm = state->synth.pcm;
    unsigned written = 0;
    while (size - written >= unit) {
        if (position >= pcm.length) {
            if (!decode_frame(true)) {
                eof_flag = true;
                break;
            }
            continue;
        }
        const unsigned count = std::min<unsigned>(pcm.length - position, (size - written) / unit);
        // A mono frame in a stereo stream plays on both sides.
        const mad_fixed_t *sources[2] = {pcm.samples[0], pcm.samples[pcm.channels > 1 ? 1 : 0]};
        auto *out = reinterpret_cast<unsigned char *>(buffer + written);
        for (unsigned i = position; i < position + count; ++i) {
            for (unsigned c = 0; c < channels; ++c) {
                const std::int16_t v = mad_sample_to_16(sources[c][i]);
                *out++ = static_cast<unsigned char>(v & 0xFF);
                *out++ = static_cast<unsigned char>((v >> 8) & 0xFF);
            }
        }
        position += count;
        written += count * unit;
    }
    return written;
}

} // namespace Orv::AL
