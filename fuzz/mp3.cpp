// The MP3 decoder, chosen through the sound-decoder registry, over the
// input as a stream: decoded to the end, again after a seek to a place
// named by the input's last two bytes, and once more from the start. A
// decoder may only refuse with its own errors; what it hands out is whole
// sample frames. Inputs that do not start like MP3 data are left out.

#include "al/exceptions.h"
#include "al/format.h"
#include "al/mp3_decoder.h"
#include "al/sound_decoder.h"
#include "invariant.h"
#include "io/memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Decodes to the end; the bytes handed out.
std::uint64_t drain(Orv::AL::SoundDecoder &decoder)
{
    static char buffer[4096 + 3];
    std::uint64_t total = 0;
    // An odd size asks for part of a sample frame too.
    while (const unsigned n = decoder.read(buffer, sizeof buffer)) {
        if (n > sizeof buffer || n % Orv::AL::get_unit_size(decoder.get_format()) != 0)
            OrvFuzz::broken("a read of part of a sample frame");
        total += n;
    }
    if (!decoder.eof())
        OrvFuzz::broken("no end after the last read");
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!Orv::AL::Mp3Decoder::detect(std::string(reinterpret_cast<const char *>(data), size < 8 ? size : 8)))
        return -1;
    Orv::IO::Memory io(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    try {
        const std::unique_ptr<Orv::AL::SoundDecoder> decoder = Orv::AL::SoundDecoder::open_io(io);
        const std::uint64_t total = drain(*decoder);
        const unsigned offset = size >= 2 ? (data[size - 2] << 8 | data[size - 1]) * 16u : 0;
        decoder->seek(offset);
        drain(*decoder);
        decoder->rewind();
        if (drain(*decoder) != total)
            OrvFuzz::broken("a decode after rewind differs");
    } catch (const Orv::AL::unsupported_sound &) {
    } catch (const Orv::AL::mp3_error &) {
    } catch (const std::runtime_error &e) {
        if (std::string(e.what()) != "no mp3 data")
            throw;
    }
    return 0;
}
