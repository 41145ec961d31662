#include "datafile/text_parser.h"

#include "datafile/char_classes.h"
#include "datafile/data_errors.h"
#include "datafile/input.h"
#include "strings/string_utils.h"


namespace Orv::DataFile {

namespace {

enum : signed char { FAIL = -1, PUNCTUATION = -2 };

// The tokenizer's transitions: the state after a byte, FAIL for a byte the
// state cannot take, PUNCTUATION for ';', '{' and '}' at the start. States:
// 0 start, 1 after a sign, 2 after an exponent marker, 3 after the
// exponent's sign, 4 inside a string, 5 after a backslash in a string, 7
// after a leading '0', 8 decimal digits, 9 hexadecimal digits, 10 octal
// digits, 11 a real after its point, 12 exponent digits, 13 a closed string,
// 14 a word. (There is no state 6.)
struct Transitions {
    signed char next[15][256];

    constexpr Transitions(): next{}
    {
        for (auto &row: next)
            for (signed char &to: row)
                to = FAIL;
        auto set = [this](int state, int c, int to) { next[state][c] = static_cast<signed char>(to); };
        auto set_digits = [&set](int state, char first, char last, int to) {
            for (int c = first; c <= last; ++c)
                set(state, c, to);
        };
        auto set_letters = [&set_digits](int state, int to) {
            set_digits(state, 'a', 'z', to);
            set_digits(state, 'A', 'Z', to);
        };

        set(0, '0', 7);
        set(0, '+', 1);
        set(0, '-', 1);
        set(0, '.', 11);
        set(0, '"', 4);
        set(0, ';', PUNCTUATION);
        set(0, '{', PUNCTUATION);
        set(0, '}', PUNCTUATION);
        set_digits(0, '1', '9', 8);
        set_letters(0, 14);
        set(0, '_', 14);
        set(0, '\\', 14);

        set(1, '0', 7);
        set_digits(1, '1', '9', 8);
        set(1, '.', 11);

        set(2, '+', 3);
        set(2, '-', 3);
        set_digits(2, '0', '9', 12);

        set_digits(3, '0', '9', 12);

        for (int c = 0; c < 256; ++c) {
            set(4, c, 4);
            set(5, c, 4);
        }
        set(4, '\\', 5);
        set(4, '"', 13);

        set(7, 'x', 9);
        set_digits(7, '0', '9', 10);
        set(7, '.', 11);

        set(8, '.', 11);
        set(8, 'e', 2);
        set(8, 'E', 2);
        set_digits(8, '0', '9', 8);

        set_digits(9, '0', '9', 9);
        set_digits(9, 'a', 'f', 9);
        set_digits(9, 'A', 'F', 9);

        set_digits(10, '0', '7', 10);

        set(11, 'e', 2);
        set(11, 'E', 2);
        set_digits(11, '0', '9', 11);

        set_digits(12, '0', '9', 12);

        set_letters(14, 14);
        set_digits(14, '0', '9', 14);
        set(14, '_', 14);
        set(14, '-', 14);
        set(14, '/', 14);
    }
};

constexpr Transitions transitions;

// Where a number, word or closed string ends without taking the byte.
bool ends_token(int n)
{
    return is_space(n) || n == '}' || n == ';' || n == '{' || n == '/';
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

    std::string &text = token_text;
    text.clear();
    int state = 0;
    for (;;) {
        const int n = in.peek();
        text += static_cast<char>(c);
        const int next = transitions.next[state][c];
        if (next < 0) {
            if (next == PUNCTUATION)
                return Token{Token::SPECIAL, text};
            throw parse_error(text);
        }
        state = next;
        if (state >= 7 && ends_token(n))
            break;
        // A token cut off by the end of the input is dropped.
        if (n >= 0)
            c = in.get();
        else if (!in.has_more() || (c = in.get()) < 0)
            return Token();
    }

    switch (state) {
    case 13:
        return Token{Token::STRING, c_unescape(text.substr(1, text.size() - 2))};
    case 14:
        return Token{Token::IDENTIFIER, text[0] == '\\' ? text.substr(1) : text};
    case 11:
    case 12:
        return Token{Token::REAL, text};
    default:
        return Token{Token::INTEGER, text};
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
                // One allocation for the usual few arguments, not one per
                // doubling.
                if (st.args.empty())
                    st.args.reserve(4);
                st.append_from_token(t);
            }
            break;
        }
    }
}

} // namespace Orv::DataFile
