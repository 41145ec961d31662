#pragma once

#include "datafile/parser_mode.h"
#include "datafile/token.h"

#include <string>
#include <string_view>

namespace Orv::DataFile {

// The readable form: "keyword args { nested; };" with "//" line comments
// and "/* */" block comments. Between whole statements it keeps no state;
// streaming keeps the blocks that heads opened.
class TextParser: public ParserMode {
public:
    TextParser(Input &in, const std::string &src): ParserMode(in, src) {}

    // Drops what is left of blocks opened by streaming first.
    Statement parse() override;

    // One statement; first, when given, is its first token, already read.
    // Returns the empty statement at the end of the input.
    Statement parse_statement(const Token *first);

    // The next token, or the end token (SPECIAL, empty text). Throws
    // parse_error "after '<text>'" for a character the token cannot take
    // and "at end of input" for input ending inside a comment; a token cut
    // off by the end of the input is dropped for the end token.
    //
    // The input may end only between statements: where a statement or a
    // block is still open, a cut-off token included, parse and the
    // streamed reads throw syntax_error "at end of input".
    Token parse_token();

    bool streams() const override { return true; }
    bool parse_head(unsigned level, Statement &st) override;
    unsigned skip_level(unsigned level) override;

private:
    // Reads the next token as parse_token would give it into type and
    // text; text views the input's buffer or a member string and lasts
    // until the next read.
    void scan();
    // The same straight from the input's window; false, having read
    // nothing, where the window ends first or the token is an error.
    bool scan_window();
    void scan_bytes();

    bool is_special(char c) const { return type == Token::SPECIAL && text.size() == 1 && text[0] == c; }
    bool is_end() const { return type == Token::SPECIAL && text.empty(); }

    // The current token as the keyword of st (syntax_error unless a word),
    // and as its next argument (syntax_error for punctuation).
    void start_statement(Statement &st);
    void append_argument(Statement &st);
    // Reads a statement into st (empty); has_first: the current token is
    // its first.
    void read_statement(Statement &st, bool has_first, unsigned depth);
    // Reads what is left of the innermost open block; its statements.
    unsigned skip_block();
    // After the "}" of the block at level: its ";", unless the input ends.
    void end_block(unsigned level);

    Token::Type type = Token::SPECIAL;
    std::string_view text;
    // The raw text of a token read byte by byte, and a token's text after
    // unescaping; kept to save their allocations.
    std::string token_text;
    std::string unescaped;
    // Blocks opened by parse_head and not yet read to their end.
    unsigned open_levels = 0;
    // The end token stands for a token the end of the input cut off.
    bool cut_off = false;
};

} // namespace Orv::DataFile
