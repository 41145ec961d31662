/*
 * Implements the codec test helpers: hexadecimal text to bytes and back, code points as U+ text,
 * and wrappers that run an encoder or decoder and turn a thrown codec_error into its message, so
 * one string comparison covers both success and failure. steps and round_trip_every_code_point
 * call decode_char and encode_char directly and report through gtest failures.
 */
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
        // A value of 16 marks a non-digit, which is skipped without clearing high, so "C 3" also
        // gives the byte C3; an odd last digit is dropped.
        const int digit = Orv::digit_value(ch);
        if (digit == 16)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            // Two digits make one byte: C then 3 gives 0xC << 4 | 3 = 0xC3.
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
        // A call that does not advance would keep the loop from ending, and one past the end would
        // read beyond the input, so either stops the walk after one failure.
        if (p <= before || p > input.end()) {
            ADD_FAILURE() << "decode_char moved from offset " << before - input.begin() << " to "
                          << p - input.begin() << " in " << hex(input);
            break;
        }
        out.push_back({c, static_cast<std::size_t>(p - before)});
    }
    return out;
}

void round_trip_every_code_point(Orv::StringCodec::Codec::Encoder &encoder,
                                 Orv::StringCodec::Codec::Decoder &decoder)
{
    unsigned encodable = 0;
    for (unichar c = 0; c <= 0x10FFFF; ++c) {
        std::string out;
        encoder.encode_char(c, out);
        if (!Orv::StringCodec::is_encodable(c)) {
            ASSERT_EQ(out, "") << u(c);
            continue;
        }
        ++encodable;
        auto p = out.cbegin();
        ASSERT_EQ(decoder.decode_char(out, p), c) << u(c);
        ASSERT_EQ(p, out.cend()) << u(c);
    }
    // 0x110000 - 0x800 - 34 = 1,112,030 encodable code points, the 34 being two in each of the 17
    // planes.
    EXPECT_EQ(encodable, 0x110000u - 0x800 - 17 * 2);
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
