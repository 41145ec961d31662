#pragma once

#include "datafile/parser_mode.h"
#include "datafile/token.h"
#include "stringcodec/utf8.h"

#include <string>

namespace Orv::DataFile {

// JSON read as statements: each member of an object is a statement named by
// its key, each element of an array one named by its parent's keyword and
// "[]" ("[]" at the top level, "points[]", "points[][]"); a scalar is the
// statement's one argument, an array or object its block. The top-level
// array or object is not a statement of its own: its members or elements are
// the top-level statements.
//
// The engine's own dialect: numbers may have leading zeros (then octal), a
// sign '+', no digits before or after the point; bare words of letters are
// symbols (null too); strings take raw control bytes but must be UTF-8, and
// escape only characters up to U+FFFF (no surrogate pairs). Once the
// top-level container closes, the rest of the input is passed over unread.
class JsonParser: public ParserMode {
public:
    JsonParser(Input &in, const std::string &src);

    Statement parse() override;

    // kind 1: an element of an array whose statement has the keyword
    // parent; kind 2: a member of an object. first is its first token.
    Statement parse_statement(const Token *first, int kind, const std::string &parent);

    // The next token, or the end token (SPECIAL, empty text); parse_error
    // "after '<text>'" for a character the token cannot take, and for input
    // ending inside a token.
    Token parse_token();

    // The escapes of a JSON string resolved: std::invalid_argument
    // "JsonParser::unescape" for an unknown or short one, the UTF-8 codec's
    // invalid_sequence for bytes that are not UTF-8 and invalid_character
    // for an escaped surrogate half, U+FFFE or U+FFFF.
    std::string unescape(const std::string &s);

private:
    Statement parse_statement(const Token *first, int kind, const std::string &parent, unsigned depth);

    // 0 before the top-level container, 1 inside an array, 2 inside an
    // object, 3 after it.
    int state = 0;
    StringCodec::Utf8::Decoder decoder{StringCodec::THROW};
    StringCodec::Utf8::Encoder encoder{StringCodec::THROW};
};

} // namespace Orv::DataFile
