#include "codec_testing.h"

#include "strings/format.h"
#include "strings/string_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace codec_testing {

std::string bytes(const std::string &hex)
{
    std::string out;
    int high = -1;
    for (char ch: hex) {
        const int digit = Orv::digit_value(ch);
        if (digit == 16)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    return out;
}

std::string u(unichar c)
{
    return Orv::format("U+%04X", static_cast<std::uint32_t>(c));
}

std::string hex(const std::string &bytes)
{
    return Orv::StringCodec::invalid_sequence::format_bytes(bytes.begin(), bytes.end());
}

std::vector<Step> steps(Orv::StringCodec::Codec::Decoder &decoder, const std::string &input)
{
    std::vector<Step> out;
    for (auto p = input.begin(); p != input.end();) {
        const auto before = p;
        const unichar c = decoder.decode_char(input, p);
        if (p <= before || p > input.end()) {
            ADD_FAILURE() << "decode_char moved from offset " << before - input.begin() << " to "
                          << p - input.begin() << " in " << hex(input);
            break;
        }
        out.push_back({c, static_cast<std::size_t>(p - before)});
    }
    return out;
}

std::string encoded(Orv::StringCodec::Codec::Encoder &&encoder, const ustring &text)
{
    return Orv::StringCodec::encode(encoder, text);
}

std::string encoded_hex(Orv::StringCodec::Codec::Encoder &&encoder, const ustring &text)
{
    try {
        return hex(encoded(std::move(encoder), text));
    } catch (const Orv::StringCodec::codec_error &e) {
        return e.what();
    }
}

std::string decoded(Orv::StringCodec::Codec::Decoder &&decoder, const std::string &bytes)
{
    std::string text;
    try {
        for (unichar c: Orv::StringCodec::decode(decoder, bytes))
            text += (text.empty() ? "" : " ") + u(c);
    } catch (const Orv::StringCodec::codec_error &e) {
        text = e.what();
    }
    return text;
}

} // namespace codec_testing
