#pragma once

#include <string>

namespace Orv::DataFile {

// One lexical token of the text and JSON forms.
struct Token {
    enum Type { INTEGER = 0, REAL = 1, STRING = 2, IDENTIFIER = 3, SPECIAL = 4 };

    Type type = SPECIAL;
    // A string's content after escape processing; for SPECIAL the one
    // punctuation character, or empty at the end of the input.
    std::string str;

    // Whether this is the punctuation text; a string "{" is not.
    bool is_special(const char *text) const { return type == SPECIAL && str == text; }
};

} // namespace Orv::DataFile
