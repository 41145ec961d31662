// Codecs made from their names. The input is a codec name and mode
// ("utf8", "latin1:ignore", ...) up to the first newline and the bytes
// after it, which the codec made, if any, decodes in every error mode;
// what it decodes is encoded again in every mode. The codec guess runs on
// the bytes too.

#include "codec_checks.h"
#include "stringcodec/codec_factory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace SC = Orv::StringCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string name = input.substr(0, newline);
    const std::string bytes = newline == std::string::npos ? "" : input.substr(newline + 1);

    if (!SC::detect_codec(bytes))
        OrvFuzz::broken("no codec guessed");
    std::unique_ptr<SC::Codec> codec;
    try {
        codec = SC::create_codec(name);
    } catch (const std::invalid_argument &) {
        return 0;
    }
    const auto text = OrvFuzz::check_decoders(*codec, bytes).replaced;
    if (!text)
        return 0;
    for (const SC::ErrorMode mode: {SC::THROW, SC::IGNORE, SC::TRANSLITERATE}) {
        const auto encoder = codec->create_encoder(mode);
        try {
            SC::encode(*encoder, *text);
        } catch (const SC::codec_error &) {
            if (mode != SC::THROW)
                OrvFuzz::broken("encoder error outside the THROW mode", *codec, mode);
        }
    }
    return 0;
}
