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

// Some operator of the table begins with prefix.
bool begins_operator(const std::string &prefix)
{
    for (const ProgramParser::Operator *row = ProgramParser::operators; row->kind != ProgramParser::Operator::END;
         ++row) {
        if (std::string_view(row->token).starts_with(prefix))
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

std::string ProgramParser::read_token()
{
    for (;;) {
        skip_comment_and_whitespace();
        if (pos >= end)
            return std::string();
        if (at_line_start && source[pos] == '#') {
            at_line_start = false;
            std::deque<std::string> saved;
            saved.swap(lookahead);
            preprocess();
            lookahead.swap(saved);
            continue;
        }
        const char c = source[pos];
        if (is_alpha(c) || c == '_')
            return read_identifier();
        if (is_digit(c))
            return read_number();
        return read_operator();
    }
}

std::string ProgramParser::read_identifier()
{
    const std::size_t begin = pos;
    while (pos < end && (is_alnum(source[pos]) || source[pos] == '_'))
        ++pos;
    return source.substr(begin, pos - begin);
}

std::string ProgramParser::read_number()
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
    return source.substr(begin, pos - begin);
}

std::string ProgramParser::read_operator()
{
    std::string token(1, source[pos++]);
    while (token.size() < 3 && pos < end && begins_operator(token + source[pos]))
        token += source[pos++];
    return token;
}

} // namespace Orv::GL
