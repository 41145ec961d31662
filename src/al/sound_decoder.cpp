/*
 * Picks a decoder by the stream's first eight bytes, with MP3 the only format recognised. A
 * decoder opened by file name takes its file along.
 */
#include "al/sound_decoder.h"

#include "al/exceptions.h"
#include "al/mp3_decoder.h"
#include "io/buffered_file.h"
#include "io/read_fully.h"

namespace Orv::AL {

SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::rewind()
{
    seek(0);
}

std::unique_ptr<SoundDecoder> SoundDecoder::open_io(IO::Seekable &io)
{
    // The zero-filled string is why missing bytes count as zero.
    std::string signature(8, '\0');
    IO::read_fully(io, signature.data(), static_cast<unsigned>(signature.size()));
    io.seek(0, IO::S_SET);

    if (Mp3Decoder::detect(signature))
        return std::make_unique<Mp3Decoder>(io);
    throw unsupported_sound(signature);
}

std::unique_ptr<SoundDecoder> SoundDecoder::open_file(const std::string &name)
{
    auto file = std::make_unique<IO::BufferedFile>(name, IO::M_READ);
    std::unique_ptr<SoundDecoder> decoder = open_io(*file);
    // Ownership moves only after open_io succeeded, so a throw frees the file through the
    // unique_ptr.
    decoder->source = std::move(file);
    return decoder;
}

} // namespace Orv::AL
