#pragma once
// MP3 decoding: MPEG-1, MPEG-2 and MPEG-2.5 audio of Layers I to III,
// through libmad driven frame by frame, into signed 16-bit samples.
//
// The input is read in blocks of up to 16384 bytes, keeping the unconsumed
// tail of the previous block; samples go straight from the library's
// synthesis output into the caller's buffer. Format (mono or stereo 16-bit)
// and rate are those of the first frame. A leading ID3v2 tag is skipped by
// its declared size. The decoded size is not known in advance (get_size is
// 0); eof turns true once read has found the end of the data, and seek
// clears it. Damaged stretches are skipped frame by frame.
//
// seek starts again from the beginning of the stream: it passes over the
// frames before the target by their headers and decodes the few just before
// it in full, so that the samples after a seek are those of a decode from
// the start.

#include "al/sound_decoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::AL {

class Mp3Decoder: public SoundDecoder {
public:
    // Whether a signature starts like MP3 data: a frame sync (FF, then E0 or
    // above) or an ID3v2 tag ("ID3").
    static bool detect(const std::string &signature);

    // Decodes in from its offset 0; in must outlive the decoder. Throws
    // std::runtime_error "no mp3 data" when the stream holds no frame.
    explicit Mp3Decoder(IO::Seekable &in);
    ~Mp3Decoder() override;

    // Throws mp3_error, as read does.
    void seek(unsigned offset) override;
    // Throws mp3_error "mad_frame_decode: <code>" when the library fails
    // beyond recovery.
    unsigned read(char *buffer, unsigned size) override;

private:
    struct State;

    // Hands the library the unconsumed data and what follows it in the
    // stream; returns the count of bytes newly read. At the end of the
    // stream the library's guard bytes are appended once, so that the last
    // frame decodes too.
    unsigned refill();
    // Decodes the next frame, whole (its samples ready, position 0) or only
    // its header. False at the end of the data.
    bool decode_frame(bool whole);
    // Decodes afresh from a stream offset, as from the start.
    void restart(IO::SeekOffset offset);
    // The stream offset of the frame last decoded.
    IO::SeekOffset frame_offset() const;

    static constexpr unsigned in_size = 16384;

    std::unique_ptr<State> state;
    IO::Seekable &in;
    // in_size bytes, and room for the guard bytes behind them.
    std::unique_ptr<unsigned char[]> in_buf;
    // The next sample frame of the synthesis output to hand out.
    unsigned position = 0;
    // Where the MP3 data starts: after a leading ID3v2 tag.
    IO::SeekOffset data_start = 0;
    // The stream offset of in_buf[0].
    IO::SeekOffset buf_offset = 0;
    // The guard bytes follow the data in in_buf.
    bool guarded = false;
};

// A synthesis sample (fixed point, 28 fraction bits) as a signed 16-bit one,
// rounded and saturated.
inline std::int16_t mad_sample_to_16(std::int32_t v)
{
    std::int64_t s = (std::int64_t(v) + 4096) >> 13;
    return std::int16_t(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

} // namespace Orv::AL
