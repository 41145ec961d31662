#include "datafile/text_parser.h"

#include "datafile/char_classes.h"
#include "datafile/data_errors.h"
#include "datafile/input.h"
#include "strings/string_utils.h"

#include <stdexcept>

namespace Orv::DataFile {

namespace {

// Where a number, word or closed string ends without taking the byte.
bool ends_token(int n)
{
    return is_space(n) || n == '}' || n == ';' || n == '{' || n == '/';
}

bool is_octal(int c)
{
    return c >= '0' && c <= '7';
}

} // namespace

Statement TextParser::parse()
{
    return parse_statement(nullptr, 1);
}

Statement TextParser::parse_statement(const Token *first)
{
    return parse_statement(first, 1);
}

Token TextParser::parse_token()
{
    enum { NONE, LINE, BLOCK, BLOCK_CLOSING } comment = NONE;
    int c;
    for (;;) {
        if (!in.has_more()) {
            if (comment != NONE)
                throw parse_error("");
            return Token();
        }
        c = in.get();
        const int n = in.peek();
        switch (comment) {
        case NONE:
            if (c == '/' && n == '/') {
                comment = LINE;
                continue;
            }
            if (c == '/' && n == '*') {
                comment = BLOCK;
                continue;
            }
            if (c < 0 || is_space(c))
                continue;
            break;
        case LINE:
            if (c == '\n') {
                comment = NONE;
                if (!in.has_more())
                    return Token();
            }
            continue;
        case BLOCK:
            // The star of the opening "/*" counts: "/*/" is whole.
            if (c == '*' && n == '/')
                comment = BLOCK_CLOSING;
            continue;
        case BLOCK_CLOSING:
            comment = NONE;
            if (!in.has_more())
                return Token();
            continue;
        }
        break;
    }

    std::string text;
    int state = 0;
    for (;;) {
        if (state != 0 && (!in.has_more() || (c = in.get()) < 0))
            return Token();
        const int n = in.peek();
        text += static_cast<char>(c);
        switch (state) {
        case 0: // start
            if (c == '0')
                state = 7;
            else if (c == '+' || c == '-')
                state = 1;
            else if (c == '.')
                state = 11;
            else if (c == '"')
                state = 4;
            else if (c == ';' || c == '{' || c == '}')
                return Token{Token::SPECIAL, text};
            else if (c >= '1' && c <= '9')
                state = 8;
            else if (is_letter(c) || c == '_' || c == '\\')
                state = 14;
            else
                throw parse_error(text);
            break;
        case 1: // after a sign
            if (c == '0')
                state = 7;
            else if (c >= '1' && c <= '9')
                state = 8;
            else if (c == '.')
                state = 11;
            else
                throw parse_error(text);
            break;
        case 2: // after an exponent marker
            if (c == '+' || c == '-')
                state = 3;
            else if (is_digit(c))
                state = 12;
            else
                throw parse_error(text);
            break;
        case 3: // after the exponent's sign
            if (!is_digit(c))
                throw parse_error(text);
            state = 12;
            break;
        case 4: // inside a string
            if (c == '\\')
                state = 5;
            else if (c == '"')
                state = 13;
            break;
        case 5: // after a backslash in a string
            state = 4;
            break;
        case 7: // after a leading '0'
            if (c == 'x')
                state = 9;
            else if (is_digit(c))
                state = 10;
            else if (c == '.')
                state = 11;
            else
                throw parse_error(text);
            break;
        case 8: // decimal digits
            if (c == '.')
                state = 11;
            else if (c == 'e' || c == 'E')
                state = 2;
            else if (!is_digit(c))
                throw parse_error(text);
            break;
        case 9: // hexadecimal digits
            if (hex_value(c) < 0)
                throw parse_error(text);
            break;
        case 10: // octal digits
            if (!is_octal(c))
                throw parse_error(text);
            break;
        case 11: // real, after the point
            if (c == 'e' || c == 'E')
                state = 2;
            else if (!is_digit(c))
                throw parse_error(text);
            break;
        case 12: // exponent digits
            if (!is_digit(c))
                throw parse_error(text);
            break;
        case 13: // string closed
            throw parse_error(text);
        case 14: // word
            if (!is_letter(c) && !is_digit(c) && c != '_' && c != '-' && c != '/')
                throw parse_error(text);
            break;
        default:
            throw std::logic_error("bad parser state");
        }
        if (state >= 7 && ends_token(n))
            break;
    }

    switch (state) {
    case 13:
        return Token{Token::STRING, c_unescape(text.substr(1, text.size() - 2))};
    case 14:
        if (text[0] == '\\')
            text.erase(0, 1);
        return Token{Token::IDENTIFIER, std::move(text)};
    case 11:
    case 12:
        return Token{Token::REAL, std::move(text)};
    default:
        return Token{Token::INTEGER, std::move(text)};
    }
}

Statement TextParser::parse_statement(const Token *first, unsigned depth)
{
    Statement st;
    enum { NONE, INSIDE, AFTER } block = NONE;
    for (;;) {
        // A first token handed in is taken even at the end of the input.
        Token t;
        if (first) {
            t = *first;
            first = nullptr;
        } else {
            if (!in.has_more())
                return st;
            t = parse_token();
        }

        if (!st.valid) {
            if (t.str.empty())
                return st;
            if (t.type != Token::IDENTIFIER)
                throw syntax_error(t.str);
            st.keyword = std::move(t.str);
            st.valid = true;
            st.source = src;
            st.line = static_cast<int>(in.get_line());
            continue;
        }

        switch (block) {
        case INSIDE:
            if (t.is_special("}")) {
                block = AFTER;
            } else {
                // The end of the input inside a block ends the block too;
                // it is no statement of it.
                Statement sub = parse_statement(&t, depth + 1);
                if (sub.valid)
                    st.sub.push_back(std::move(sub));
            }
            break;
        case AFTER:
            if (t.is_special(";"))
                return st;
            throw syntax_error(t.str);
        case NONE:
            if (t.is_special("{")) {
                check_depth(depth);
                block = INSIDE;
            } else if (t.is_special(";")) {
                return st;
            } else if (t.type == Token::SPECIAL) {
                throw syntax_error(t.str);
            } else {
                st.append_from_token(t);
            }
            break;
        }
    }
}

} // namespace Orv::DataFile
