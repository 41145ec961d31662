/*
 * Turns the readable form into tokens and statements. scan reads one token into type and text,
 * first straight from the input's window with scan_window and, where the window cannot settle it,
 * byte by byte with scan_bytes; both walk the same transition table. read_statement builds a whole
 * statement, with its nested blocks, by recursion on those tokens, and parse and parse_statement
 * wrap it. The streaming calls parse_head and skip_level instead leave a block open after its head
 * and count such blocks in open_levels, which skip_block and end_block lower again as each block's
 * "};" is read.
 */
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

        // Inside a string every byte stays in the string, newlines included; the byte after a
        // backslash returns to state 4 whatever it is, so \" does not close the string.
        for (int c = 0; c < 256; ++c) {
            set(4, c, 4);
            set(5, c, 4);
        }
        set(4, '\\', 5);
        set(4, '"', 13);

        set(7, 'x', 9);
        // After a leading 0, an x starts hexadecimal digits and a digit starts the octal run, so
        // 0x1F and 017 both read as integers.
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
    // The byte itself stays unread for the next token: a '/' lets a comment follow straight on, so
    // "12//x" is the integer 12 and then a comment, and ';', '{' and '}' come back as punctuation.
    return is_space(n) || n == '}' || n == ';' || n == '{' || n == '/';
}

} // namespace

Statement TextParser::parse()
{
    // Each skip_block reads the innermost open block to its "};" and drops it, so parse always
    // starts at the top level.
    while (open_levels > 0)
        skip_block();
    Statement st;
    read_statement(st, false, 1);
    return st;
}

Statement TextParser::parse_statement(const Token *first)
{
    if (first) {
        type = first->type;
        // The token's string is copied into unescaped, so text, which views it, stays valid after
        // first is gone.
        unescaped = first->str;
        text = unescaped;
    }
    Statement st;
    read_statement(st, first != nullptr, 1);
    return st;
}

Token TextParser::parse_token()
{
    scan();
    return Token{type, std::string(text)};
}

void TextParser::scan()
{
    // Fills the window when it is empty.
    if (in.window_begin() == in.window_end())
        in.peek();
    cut_off = false;
    // scan_window reads nothing when it fails, so scan_bytes starts again from the same byte and
    // reports any error itself.
    if (!scan_window())
        scan_bytes();
}

bool TextParser::scan_window()
{
    const char *p = in.window_begin();
    const char *const e = in.window_end();
    // Lines passed are only handed to the input when a token is taken, so a read that falls back
    // leaves the line count untouched.
    unsigned newlines = 0;
    // Blanks and comments; whatever reaches the window's end is left to the
    // byte-wise reader, which knows how the input ends.
    for (;;) {
        if (p == e)
            return false;
        const char c = *p;
        if (is_space(static_cast<unsigned char>(c))) {
            newlines += c == '\n';
            ++p;
            continue;
        }
        if (c != '/')
            break;
        if (e - p < 2)
            return false;
        if (p[1] == '/') {
            const char *q = p + 2;
            while (q != e && *q != '\n')
                ++q;
            // A line comment needs its newline inside the window; one that runs into the window's
            // end, or the input's, is left to scan_bytes.
            if (q == e)
                return false;
            ++newlines;
            p = q + 1;
        } else if (p[1] == '*') {
            // The star of the opening "/*" counts: "/*/" is whole.
            const char *q = p + 1;
            while (q + 1 < e && !(q[0] == '*' && q[1] == '/')) {
                newlines += *q == '\n';
                ++q;
            }
            if (q + 1 >= e)
                return false;
            p = q + 2;
        } else {
            return false;
        }
    }

    const char *const start = p;
    int state = 0;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const int next = transitions.next[state][c];
        if (next < 0) {
            // Punctuation as the window's last byte falls back too, as does any byte the state
            // cannot take, so that scan_bytes builds the error text.
            if (next != PUNCTUATION || p + 1 == e)
                return false;
            type = Token::SPECIAL;
            text = std::string_view(p, 1);
            in.advance(p + 1, newlines);
            return true;
        }
        state = next;
        newlines += c == '\n';
        if (++p == e)
            return false;
        // States below 7 (sign, exponent marker and sign, string) cannot end a token, so the next
        // byte is always taken there: "-;" fails on ';' rather than ending as "-".
        if (state >= 7 && ends_token(static_cast<unsigned char>(*p)))
            break;
    }

    switch (state) {
    case 13: {
        // The quotes are cut off: for "ab", p - start is 4 and the content is the 2 bytes between
        // them.
        const std::string_view content(start + 1, static_cast<std::size_t>(p - start - 2));
        // Without a backslash the content is viewed in the window as it is, with no copy.
        if (content.find('\\') == std::string_view::npos) {
            text = content;
        } else {
            unescaped = c_unescape(std::string(content));
            text = unescaped;
        }
        type = Token::STRING;
        break;
    }
    case 14:
        type = Token::IDENTIFIER;
        text = std::string_view(start + (*start == '\\'), p);
        break;
    case 11:
    case 12:
        type = Token::REAL;
        text = std::string_view(start, p);
        break;
    default:
        type = Token::INTEGER;
        text = std::string_view(start, p);
        break;
    }
    in.advance(p, newlines);
    return true;
}

void TextParser::scan_bytes()
{
    type = Token::SPECIAL;
    text = {};
    enum { NONE, LINE, BLOCK, BLOCK_CLOSING } comment = NONE;
    int c;
    for (;;) {
        // Input ending inside any comment fails, a line comment without its final newline
        // included.
        if (!in.has_more()) {
            if (comment != NONE)
                throw parse_error("");
            return;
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
                    return;
            }
            continue;
        case BLOCK:
            if (c == '*' && n == '/')
                comment = BLOCK_CLOSING;
            continue;
        case BLOCK_CLOSING:
            comment = NONE;
            if (!in.has_more())
                return;
            continue;
        }
        break;
    }

    std::string &raw = token_text;
    raw.clear();
    int state = 0;
    for (;;) {
        const int n = in.peek();
        raw += static_cast<char>(c);
        const int next = transitions.next[state][c];
        if (next < 0) {
            if (next == PUNCTUATION) {
                text = raw;
                return;
            }
            throw parse_error(raw);
        }
        state = next;
        if (state >= 7 && ends_token(n))
            break;
        // A token cut off by the end of the input is dropped, and marked
        // so that a statement cut off there is not taken for the end.
        if (n >= 0) {
            c = in.get();
        } else if (!in.has_more() || (c = in.get()) < 0) {
            cut_off = true;
            return;
        }
    }

    switch (state) {
    case 13:
        // Read byte by byte, a string is always unescaped into its own member, quotes stripped.
        unescaped = c_unescape(raw.substr(1, raw.size() - 2));
        type = Token::STRING;
        text = unescaped;
        break;
    case 14:
        type = Token::IDENTIFIER;
        text = std::string_view(raw).substr(raw[0] == '\\');
        break;
    case 11:
    case 12:
        type = Token::REAL;
        text = raw;
        break;
    default:
        type = Token::INTEGER;
        text = raw;
        break;
    }
}

void TextParser::start_statement(Statement &st)
{
    // The end token and punctuation are not words either, so a stray ';' or '}' where a statement
    // starts is a syntax error.
    if (type != Token::IDENTIFIER)
        throw syntax_error(std::string(text));
    st.keyword = text;
    st.valid = true;
    st.source = src;
    st.line = static_cast<int>(in.get_line());
}

void TextParser::append_argument(Statement &st)
{
    if (type == Token::SPECIAL)
        throw syntax_error(std::string(text));
    // One allocation for the usual few arguments, not one per doubling.
    if (st.args.empty())
        st.args.reserve(4);
    st.append_from_token(type, text);
}

void TextParser::read_statement(Statement &st, bool has_first, unsigned depth)
{
    // NONE reads arguments up to ';' or '{'; INSIDE reads nested statements up to '}'; AFTER needs
    // the ';' that follows the '}', as in "a { b; };".
    enum { NONE, INSIDE, AFTER } block = NONE;
    for (;;) {
        // A first token handed in is taken even at the end of the input.
        if (has_first) {
            has_first = false;
        } else {
            if (!in.has_more()) {
                if (st.valid)
                    throw syntax_error("");
                return;
            }
            scan();
        }

        if (!st.valid) {
            // Empty text ends the input here, and so does a string "" in this place: the statement
            // stays invalid, which is no error unless a token was cut off.
            if (text.empty()) {
                if (cut_off)
                    throw syntax_error("");
                return;
            }
            start_statement(st);
            continue;
        }

        switch (block) {
        case INSIDE:
            if (is_special('}')) {
                block = AFTER;
            } else {
                if (is_end())
                    throw syntax_error("");
                Statement &sub = st.sub.emplace_back();
                read_statement(sub, true, depth + 1);
                // A sub begun by a string "" stays invalid; it is dropped and the block goes on
                // with the next token.
                if (!sub.valid)
                    st.sub.pop_back();
            }
            break;
        case AFTER:
            if (is_special(';'))
                return;
            throw syntax_error(std::string(text));
        case NONE:
            if (is_special('{')) {
                check_depth(depth);
                block = INSIDE;
            } else if (is_special(';')) {
                return;
            } else {
                append_argument(st);
            }
            break;
        }
    }
}

bool TextParser::parse_head(unsigned level, Statement &st)
{
    if (level > open_levels)
        return false;
    // Blocks opened deeper and not read by the caller are skipped first, leaving open_levels equal
    // to level: after "a {" at 0 and "b {" at 1, parse_head(1) first reads the rest of b's block.
    while (open_levels > level)
        skip_block();
    st.keyword.clear();
    st.args.clear();
    st.valid = false;
    st.control = false;
    st.line = 0;
    st.sub.clear();

    // Statements of a block end with its "}"; an empty first token makes no
    // statement there, and ends the input at the top.
    for (;;) {
        if (!in.has_more()) {
            if (level > 0)
                throw syntax_error("");
            return false;
        }
        scan();
        // The block's '}' and its ';' close it, and open_levels drops to level - 1.
        if (level > 0 && is_special('}')) {
            end_block(level);
            return false;
        }
        if (!text.empty())
            break;
        // A cut-off token fails even at the top; inside a block the end fails too, while a string
        // "" is passed over.
        if (cut_off || (level > 0 && is_end()))
            throw syntax_error("");
        if (level == 0)
            return false;
    }
    start_statement(st);

    for (;;) {
        if (!in.has_more())
            throw syntax_error("");
        scan();
        if (is_special('{')) {
            check_depth(level + 1);
            open_levels = level + 1;
            return true;
        }
        if (is_special(';'))
            return true;
        append_argument(st);
    }
}

unsigned TextParser::skip_level(unsigned level)
{
    if (level == 0 || level > open_levels)
        return 0;
    while (open_levels > level)
        skip_block();
    // Only the statements left in this block are counted, not those already read nor those of
    // deeper blocks skipped first.
    return skip_block();
}

unsigned TextParser::skip_block()
{
    const unsigned level = open_levels;
    unsigned count = 0;
    Statement sub;
    for (;;) {
        if (!in.has_more())
            throw syntax_error("");
        scan();
        if (is_special('}')) {
            end_block(level);
            return count;
        }
        if (is_end())
            throw syntax_error("");
        sub = Statement();
        read_statement(sub, true, level + 1);
        count += sub.valid;
    }
}

void TextParser::end_block(unsigned level)
{
    if (!in.has_more())
        throw syntax_error("");
    scan();
    if (!is_special(';'))
        throw syntax_error(std::string(text));
    // Only after the ';' is the block closed, so a missing ';' throws with open_levels unchanged.
    open_levels = level - 1;
}

} // namespace Orv::DataFile
