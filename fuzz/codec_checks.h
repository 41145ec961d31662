#pragma once
// What the codec targets check on one input: every decoder of a codec, in
// each error mode, one character at a time and whole, with the promises of
// the decoder interface held.

#include "stringcodec/codec.h"
#include "invariant.h"
#include "stringcodec/codec_error.h"

#include <cstring>
#include <optional>
#include <string>

namespace OrvFuzz {

namespace SC = Orv::StringCodec;

[[noreturn]] inline void broken(const char *what, const SC::Codec &codec, SC::ErrorMode mode)
{
    broken(std::string(what) + " (" + codec.get_name() + ", mode " + std::to_string(mode) + ")");
}

// Whether the codec's decoders throw in every mode: ISO-2022-JP hands its
// bytes to decoders that always throw.
inline bool throws_in_every_mode(const SC::Codec &codec)
{
    return std::strcmp(codec.get_name(), "ISO-2022-JP") == 0;
}

// The text decoded one character at a time, checking the cursor; nothing
// when the decoder threw a codec error.
inline std::optional<SC::ustring> decode_stepwise(const SC::Codec &codec, SC::ErrorMode mode,
                                                  const std::string &bytes)
{
    const auto decoder = codec.create_decoder(mode);
    SC::ustring text;
    SC::Codec::Decoder::iterator cursor = bytes.begin();
    for (;;) {
        const SC::Codec::Decoder::iterator before = cursor;
        try {
            const SC::unichar c = decoder->decode_char(bytes, cursor);
            if (cursor < before || cursor > bytes.end())
                broken("cursor outside the input", codec, mode);
            if (c == SC::no_char && before == bytes.end())
                return text;
            if (cursor == before)
                broken("no progress", codec, mode);
            if (c != SC::no_char)
                text += c;
        } catch (const SC::codec_error &) {
            // Left at the bad bytes: a stateful decoder may have taken a
            // shift sequence before them.
            if (cursor < before || cursor > bytes.end())
                broken("cursor outside the input after an error", codec, mode);
            if (mode != SC::THROW && !throws_in_every_mode(codec))
                broken("error outside the THROW mode", codec, mode);
            return std::nullopt;
        }
    }
}

// The texts of the THROW and TRANSLITERATE modes; nothing where the mode
// threw.
struct Decoded {
    std::optional<SC::ustring> strict;
    std::optional<SC::ustring> replaced;
};

// Decodes bytes in the three modes. Without an error every mode reads the
// same text, and the whole-text decode agrees with the stepwise one; with
// one, transliteration shows at least one replacement character.
inline Decoded check_decoders(const SC::Codec &codec, const std::string &bytes)
{
    const std::optional<SC::ustring> strict = decode_stepwise(codec, SC::THROW, bytes);
    const std::optional<SC::ustring> ignored = decode_stepwise(codec, SC::IGNORE, bytes);
    const std::optional<SC::ustring> replaced = decode_stepwise(codec, SC::TRANSLITERATE, bytes);
    if (strict) {
        if (ignored != strict || replaced != strict)
            broken("modes differ on valid input", codec, SC::THROW);
        const auto decoder = codec.create_decoder(SC::THROW);
        if (SC::decode(*decoder, bytes) != *strict)
            broken("whole and stepwise decodes differ", codec, SC::THROW);
        if (!codec.detect(bytes))
            broken("valid input not detected", codec, SC::THROW);
    } else {
        if (replaced && replaced->find(SC::replacement_char) == SC::ustring::npos)
            broken("error without a replacement", codec, SC::TRANSLITERATE);
        if (codec.detect(bytes))
            broken("invalid input detected", codec, SC::THROW);
    }
    return {strict, replaced};
}

} // namespace OrvFuzz
