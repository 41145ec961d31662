// The tokenizer of the parser: whitespace, comments and tokens, and where a
// directive begins.

#include "gl/programs/compiler/program_parser.h"

#include <cctype>
#include <string_view>

namespace Orv::GL {

namespace {

// The C library's classes are undefined for negative values other than EOF,
// which is what bytes from 0x80 up are on a signed char.
bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c));
}

bool is_alpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c));
}

bool is_alnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c));
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Some operator of the table begins with the size bytes at prefix.
// Compared byte by byte: this runs for every operator token read.
bool begins_operator(const char *prefix, std::size_t size)
{
    // The table ends at a row of kind END. A row matches when its token agrees with the first size
    // bytes; the '\0' test stops at a shorter token, which then fails because i stays below size.
    for (const ProgramParser::Operator *row = ProgramParser::operators; row->kind != ProgramParser::Operator::END;
         ++row) {
        std::size_t i = 0;
        while (i < size && row->token[i] != '\0' && row->token[i] == prefix[i])
            ++i;
        if (i == size)
            return true;
    }
    return false;
}

} // namespace

void ProgramParser::skip_comment_and_whitespace()
{
    while (pos < end) {
        const char c = source[pos];
        if (c == '\n') {
            ++current_line;
            at_line_start = true;
            ++pos;
        } else if (is_space(c)) {
            ++pos;
        } else if (c == '/' && pos + 1 < end && source[pos + 1] == '/') {
            // A line comment ends at its newline, which counts as a line break. At end of source
            // pos just stays at end.
            pos += 2;
            while (pos < end && source[pos] != '\n')
                ++pos;
            if (pos < end) {
                ++current_line;
                at_line_start = true;
                ++pos;
            }
        } else if (c == '/' && pos + 1 < end && source[pos + 1] == '*') {
            pos += 2;
            while (pos < end && !(source[pos] == '*' && pos + 1 < end && source[pos + 1] == '/')) {
                if (source[pos] == '\n') {
                    ++current_line;
                    at_line_start = false;
                }
                ++pos;
            }
            pos = pos < end ? pos + 2 : end;
        } else {
            return;
        }
    }
}

void ProgramParser::read_token(std::string &token)
{
    for (;;) {
        skip_comment_and_whitespace();
        if (pos >= end) {
            // An empty token means end of source.
            token.clear();
            return;
        }
        if (at_line_start && source[pos] == '#') {
            at_line_start = false;
            // The pending lookahead is set aside while preprocess reads the directive's own
            // tokens, then put back; the loop then reads the first token after the directive.
            Lookahead saved;
            std::swap(saved, lookahead);
            preprocess();
            std::swap(lookahead, saved);
            continue;
        }
        const char c = source[pos];
        if (is_alpha(c) || c == '_')
            return read_identifier(token);
        if (is_digit(c))
            return read_number(token);
        return read_operator(token);
    }
}

void ProgramParser::read_identifier(std::string &token)
{
    const std::size_t begin = pos;
    while (pos < end && (is_alnum(source[pos]) || source[pos] == '_'))
        ++pos;
    token.assign(source, begin, pos - begin);
}

void ProgramParser::read_number(std::string &token)
{
    const std::size_t begin = pos;
    while (pos < end) {
        const char c = source[pos];
        // A sign belongs to the number only right after e or E: "1.5e-3" is one token, while "1-2"
        // stops at '-' and gives "1".
        const bool sign_of_exponent =
            (c == '+' || c == '-') && pos > begin && (source[pos - 1] == 'e' || source[pos - 1] == 'E');
        if (!is_digit(c) && c != '.' && c != 'e' && c != 'E' && !sign_of_exponent)
            break;
        ++pos;
    }
    token.assign(source, begin, pos - begin);
}

void ProgramParser::read_operator(std::string &token)
{
    // The first byte is always taken, so an unknown character becomes a one-byte token. The token
    // then grows while some operator begins with the longer prefix, up to 3 bytes. It is the
    // longest such prefix, which need not be a whole operator.
    const std::size_t begin = pos++;
    while (pos - begin < 3 && pos < end && begins_operator(source.data() + begin, pos + 1 - begin))
        ++pos;
    token.assign(source, begin, pos - begin);
}

} // namespace Orv::GL
