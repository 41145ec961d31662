// The tokenizer of the parser: whitespace, comments and tokens, and where a
// directive begins.

#include "gl/programs/compiler/parse/program_parser.h"

#include <array>
#include <string_view>

namespace Orv::GL {

namespace {

// The classes of the "C" locale, the one the engine runs in, written out:
// a call into the C library per byte read costs more than the test.
bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_alnum(char c)
{
    return is_alpha(c) || (c >= '0' && c <= '9');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Some operator of the table begins with the size bytes at prefix.
// Compared byte by byte: this runs for every operator token read.
bool begins_operator(const char *prefix, std::size_t size)
{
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

// The bytes that begin an operator of more than one byte; after any other
// the token ends at once, as it does for most punctuation.
bool begins_longer_operator(char c)
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> longer{};
        for (const ProgramParser::Operator *row = ProgramParser::operators;
             row->kind != ProgramParser::Operator::END; ++row) {
            if (row->token[1] != '\0')
                longer[static_cast<unsigned char>(row->token[0])] = true;
        }
        return longer;
    }();
    return table[static_cast<unsigned char>(c)];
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
            token.clear();
            return;
        }
        if (at_line_start && source[pos] == '#') {
            at_line_start = false;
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
    const std::size_t begin = pos++;
    while (begins_longer_operator(source[begin]) && pos - begin < 3 && pos < end && begins_operator(source.data() + begin, pos + 1 - begin))
        ++pos;
    token.assign(source, begin, pos - begin);
}

} // namespace Orv::GL
