#pragma once
// A decoder of made-up samples for the tests of sounds and streaming: a
// counting byte pattern of a given length, delivered in whole sample frames
// of at most a given count of bytes per read, with a record of the
// capacities asked for and an optional failure.

#include "al/exceptions.h"
#include "al/format.h"
#include "al/sound_decoder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace OrvTest {

class FakeDecoder: public Orv::AL::SoundDecoder {
public:
    FakeDecoder(unsigned rate, ALenum sample_format, unsigned total, unsigned announced = 0):
        total(total)
    {
        freq = rate;
        format = sample_format;
        size = announced;
    }

    // The byte at an offset of the data.
    static char byte_at(unsigned offset) { return char(offset * 7 + offset / 251); }
    // The data from an offset on.
    static std::string bytes(unsigned offset, unsigned count)
    {
        std::string s;
        for (unsigned i = 0; i < count; ++i)
            s += byte_at(offset + i);
        return s;
    }

    void seek(unsigned offset) override
    {
        delivered = std::min(offset, total);
        eof_flag = false;
    }

    unsigned read(char *buffer, unsigned capacity) override
    {
        asked.push_back(capacity);
        if (asked.size() == fail_at_read)
            throw Orv::AL::mp3_error("mad_frame_decode", 0x0031);
        const unsigned unit = Orv::AL::get_unit_size(format);
        unsigned n = std::min({capacity, total - delivered, chunk}) / unit * unit;
        for (unsigned i = 0; i < n; ++i)
            buffer[i] = byte_at(delivered + i);
        delivered += n;
        if (!n && sets_eof)
            eof_flag = true;
        return n;
    }

    unsigned total;
    unsigned delivered = 0;
    // Most bytes one read delivers.
    unsigned chunk = ~0u;
    // The read (counted from 1) that throws mp3_error; 0 for none.
    std::size_t fail_at_read = 0;
    bool sets_eof = true;
    std::vector<unsigned> asked;
};

} // namespace OrvTest
