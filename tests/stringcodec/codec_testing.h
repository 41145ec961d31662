#pragma once
// Helpers of the codec tests: byte strings from hexadecimal, error texts,
// and step-by-step decoding that records what each call returned.

#include "support/thrown.h"
#include "stringcodec/codec.h"
#include "stringcodec/codec_error.h"

#include <cstddef>
#include <string>
#include <vector>

namespace codec_testing {

using Orv::StringCodec::unichar;
using Orv::StringCodec::ustring;

// "C3 A9" or "c3a9" to the bytes; anything but hexadecimal digits separates.
std::string bytes(const std::string &hex);

// The bytes as "C3 A9", for messages.
std::string hex(const std::string &bytes);

// "U+00E9", for messages.
std::string u(unichar c);

template<class F>
std::string error_of(F f)
{
    return Orv::Testing::thrown_text<Orv::StringCodec::codec_error>(f);
}

// One decode_char call: its result and how many bytes it consumed.
struct Step {
    unichar c;
    std::size_t consumed;
    bool operator==(const Step &) const = default;
};

// Calls decode_char from the start to the end of input, checking that every
// call stays within the input and consumes something.
std::vector<Step> steps(Orv::StringCodec::Codec::Decoder &decoder, const std::string &input);

// Encodes every code point from 0 to U+10FFFF on its own and decodes it
// back: each is_encodable one returns from exactly its bytes, every other
// writes nothing. Stops at the first failure.
void round_trip_every_code_point(Orv::StringCodec::Codec::Encoder &encoder,
                                 Orv::StringCodec::Codec::Decoder &decoder);

// The encoder's output for text, with its sync.
std::string encoded(Orv::StringCodec::Codec::Encoder &&encoder, const ustring &text);

// The same in hexadecimal ("41 5C"), or the text of the codec_error.
std::string encoded_hex(Orv::StringCodec::Codec::Encoder &&encoder, const ustring &text);

// The code points decoded from bytes ("U+0041 U+00A5"), or the text of the
// codec_error.
std::string decoded(Orv::StringCodec::Codec::Decoder &&decoder, const std::string &bytes);

} // namespace codec_testing
