/*
 * Loads a whole decoded sound into one block. load_decoder reads from a SoundDecoder until its
 * read returns 0, then trims the block to what was read; load_file and load_io only open a decoder
 * and pass it on. An announced size fixes the block at that size, while an unannounced one starts
 * at 64 KiB and doubles as it fills.
 */
#include "al/sound.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orv::AL {

namespace {

// The first block for a decoder that announces no size; it doubles.
constexpr unsigned first_block = 1 << 16;

} // namespace

Sound::Sound() = default;

Sound::~Sound() = default;

void Sound::load_decoder(SoundDecoder &decoder)
{
    // The old block is released before the new one is allocated, so a reload never holds both.
    data.reset();
    format = decoder.get_format();
    freq = decoder.get_frequency();
    size = decoder.get_size();

    const bool announced = size != 0;
    unsigned capacity = announced ? size : first_block;
    data = std::make_unique<char[]>(capacity);
    unsigned filled = 0;
    for (;;) {
        if (filled == capacity) {
            // With an announced size a full block ends the load; an unannounced block stops
            // growing at the unsigned maximum.
            if (announced || capacity == std::numeric_limits<unsigned>::max())
                break;
            // Doubling saturates: 65536 becomes 131072 and so on, and a capacity above max/2 jumps
            // straight to the maximum instead of overflowing.
            const unsigned grown = capacity > std::numeric_limits<unsigned>::max() / 2
                                       ? std::numeric_limits<unsigned>::max()
                                       : capacity * 2;
            auto block = std::make_unique<char[]>(grown);
            std::memcpy(block.get(), data.get(), filled);
            data = std::move(block);
            capacity = grown;
        }
        const unsigned n = decoder.read(data.get() + filled, capacity - filled);
        if (!n)
            break;
        filled += n;
        if (!announced)
            size = filled;
    }
    size = filled;

    // A short read is copied into an exact block: announced 1000 bytes with 600 read gives a
    // 600-byte block. When nothing was read, data ends up null.
    if (filled < capacity) {
        std::unique_ptr<char[]> block;
        if (filled) {
            block = std::make_unique<char[]>(filled);
            std::memcpy(block.get(), data.get(), filled);
        }
        data = std::move(block);
    }
}

void Sound::load_file(const std::string &name)
{
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_file(name);
    load_decoder(*decoder);
}

void Sound::load_io(IO::Seekable &io)
{
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open_io(io);
    load_decoder(*decoder);
}

} // namespace Orv::AL
