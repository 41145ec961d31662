#pragma once

#include "datafile/token.h"
#include "datafile/value.h"

#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::DataFile {

// One statement of the data language in any of its forms: keyword,
// arguments, and the nested statements of its block, with the source and
// line it was read from. A plain value: copies are deep (every argument's
// value cloned, nested statements to any depth).
struct Statement {
    std::string keyword;
    std::vector<Value> args;   // in file order
    bool valid = false;        // false: the end of the input or of a block
    bool control = false;      // a keyword starting "__", set by the parser
    std::string source;
    int line = 0;              // 1 for the first line; 0 for binary data
    std::list<Statement> sub;  // in file order

    // The empty result: not valid. User-provided, so that a statement made
    // in place (a list node) is not zero-filled before its members are set.
    Statement() noexcept {}
    // Valid, control exactly when the keyword starts "__".
    explicit Statement(const std::string &keyword);

    // Appends the argument a token denotes: INTEGER 'i' (read with base 0:
    // "0x", "0b" and a leading "0" select 16, 2 and 8), REAL 'f', STRING
    // 's', IDENTIFIER 'b' for exactly "true" and "false", else 'e'. SPECIAL
    // throws std::invalid_argument "Statement::append_from_token". On any
    // failure, a number reader's lexical_error included, nothing is
    // appended.
    void append_from_token(const Token &token);
    // The same for a token given by its type and text.
    void append_from_token(Token::Type type, std::string_view text);

    // The argument letters in order; "" without arguments.
    std::string get_signature() const;

    // "source:line", or the source alone for line 0.
    std::string get_location() const;
};

} // namespace Orv::DataFile
