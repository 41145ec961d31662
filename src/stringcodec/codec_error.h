#pragma once
// Conversion errors of the codecs, thrown in the THROW error mode.

#include "stringcodec/codec.h"

#include <stdexcept>
#include <string>

namespace Orv::StringCodec {

class codec_error: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A code point the encoding cannot carry: "U+20AC (ASCII)".
class invalid_character: public codec_error {
public:
    invalid_character(unichar c, const std::string &detail);
};

// Bytes a decoder cannot decode, with its reason:
// "E2 82 (incomplete UTF-8 character)".
class invalid_sequence: public codec_error {
public:
    using iterator = std::string::const_iterator;

    invalid_sequence(iterator begin, iterator end, const std::string &reason);

    // Two upper-case hexadecimal digits per byte, separated by spaces.
    static std::string format_bytes(iterator begin, iterator end);
};

} // namespace Orv::StringCodec
