// The UTF-8 and UTF-16 decoders. The first byte of the input chooses the
// codec (UTF-8, UTF-16 with the order from the data, big-endian,
// little-endian); the rest is decoded in every error mode. What decodes
// without an error must encode back to the same bytes.

#include "codec_checks.h"
#include "stringcodec/utf16.h"
#include "stringcodec/utf8.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace SC = Orv::StringCodec;

// The bytes an encoder of the codec writes for what the bytes decode to:
// UTF-16 encoders open with a mark in their order, big-endian for AUTO, and
// an AUTO decoder takes a leading mark as the order, not as a character.
std::string expected_encoding(int choice, const std::string &bytes)
{
    switch (choice) {
    case 1:
        return bytes.compare(0, 2, "\xFE\xFF") == 0 ? bytes : "\xFE\xFF" + bytes;
    case 2:
        return "\xFE\xFF" + bytes;
    case 3:
        return "\xFF\xFE" + bytes;
    default:
        return bytes;
    }
}

std::unique_ptr<SC::Codec> make_codec(int choice)
{
    switch (choice) {
    case 1:
        return std::make_unique<SC::Utf16>(SC::THROW, SC::Utf16::AUTO);
    case 2:
        return std::make_unique<SC::Utf16>(SC::THROW, SC::Utf16::BIG);
    case 3:
        return std::make_unique<SC::Utf16>(SC::THROW, SC::Utf16::LITTLE);
    default:
        return std::make_unique<SC::Utf8>(SC::THROW);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return -1;
    const int choice = data[0] & 3;
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::unique_ptr<SC::Codec> codec = make_codec(choice);
    const auto strict = OrvFuzz::check_decoders(*codec, bytes).strict;
    if (!strict || strict->empty())
        return 0;

    bool encodable = true;
    for (const SC::unichar c: *strict)
        encodable = encodable && SC::is_encodable(c);
    if (choice == 0 && !encodable)
        OrvFuzz::broken("UTF-8 decoded a code point it cannot carry", *codec, SC::THROW);
    // A little-endian mark read by an AUTO decoder is not written back.
    if (!encodable || (choice == 1 && bytes.compare(0, 2, "\xFF\xFE") == 0))
        return 0;
    const auto encoder = codec->create_encoder(SC::THROW);
    if (SC::encode(*encoder, *strict) != expected_encoding(choice, bytes))
        OrvFuzz::broken("decoded text does not encode back", *codec, SC::THROW);
    return 0;
}
