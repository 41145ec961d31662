#pragma once

#include "datafile/parser_mode.h"
#include "datafile/token.h"

#include <string>

namespace Orv::DataFile {

// The readable form: "keyword args { nested; };" with "//" line comments
// and "/* */" block comments. Keeps no state between statements.
class TextParser: public ParserMode {
public:
    TextParser(Input &in, const std::string &src): ParserMode(in, src) {}

    Statement parse() override;

    // One statement; first, when given, is its first token, already read.
    // Returns the empty statement at the end of the input.
    Statement parse_statement(const Token *first);

    // The next token, or the end token (SPECIAL, empty text). Throws
    // parse_error "after '<text>'" for a character the token cannot take
    // and "at end of input" for input ending inside a comment; a token cut
    // off by the end of the input is dropped for the end token.
    Token parse_token();

private:
    Statement parse_statement(const Token *first, unsigned depth);

    // The text of the token being read, kept to save its allocation.
    std::string token_text;
};

} // namespace Orv::DataFile
