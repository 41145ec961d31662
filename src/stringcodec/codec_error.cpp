/*
 * Builds the messages of the codec exceptions.
 */
#include "stringcodec/codec_error.h"

#include "strings/format.h"

#include <cstdint>

namespace Orv::StringCodec {

// %04X pads to four digits but allows more: U+1F600 prints as «U+1F600».
invalid_character::invalid_character(unichar c, const std::string &detail)
    : codec_error(format("U+%04X (%s)", static_cast<std::uint32_t>(c), detail))
{
}

invalid_sequence::invalid_sequence(iterator begin, iterator end, const std::string &reason)
    : codec_error(format("%s (%s)", format_bytes(begin, end), reason))
{
}

std::string invalid_sequence::format_bytes(iterator begin, iterator end)
{
    Fmt fmt;
    fmt.width = 2;
    fmt.fill = '0';
    fmt.base = 16;
    fmt.uppercase = true;
    fmt.type = Fmt::NUMERIC;
    std::string text;
    // Bytes E2 82 give «E2 82»; an empty range gives an empty string. The cast keeps bytes from 80
    // up from printing as negative.
    for (iterator p = begin; p != end; ++p) {
        if (p != begin)
            text += ' ';
        text += lexical_cast(static_cast<unsigned char>(*p), fmt);
    }
    return text;
}

} // namespace Orv::StringCodec
