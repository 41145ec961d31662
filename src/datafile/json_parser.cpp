/*
 * Reads a JSON document as a sequence of statements, one per element or member of the top-level
 * array or object, handed out by parse one call at a time. state records where parsing stands: 0
 * before the container, 1 inside an array, 2 inside an object, 3 finished. A member becomes a
 * statement named by its key, and an element is named after its parent's key with "[]" added;
 * nested containers become sub-statements. parse_token is a character state machine, and unescape
 * resolves a string's escapes.
 */
#include "datafile/json_parser.h"

#include "datafile/char_classes.h"
#include "datafile/data_errors.h"
#include "datafile/input.h"

#include <stdexcept>

namespace Orv::DataFile {

namespace {

bool is_punctuation(int c)
{
    return c == '[' || c == ']' || c == '{' || c == '}' || c == ':' || c == ',';
}

} // namespace

JsonParser::JsonParser(Input &in, const std::string &src): ParserMode(in, src) {}

Statement JsonParser::parse()
{
    // Once finished, every call returns an empty Statement.
    if (state == 3)
        return Statement();
    // prev tells whether an element came before, since only later elements take a leading comma.
    const int prev = state;
    Token t = parse_token();
    // On the first call the opening bracket chooses array or object mode. Anything else is an
    // error and leaves the parser finished.
    if (state == 0) {
        if (t.is_special("[")) {
            state = 1;
        } else if (t.is_special("{")) {
            state = 2;
        } else {
            state = 3;
            throw syntax_error(t.str);
        }
        t = parse_token();
    }
    // The closing bracket that matches the mode ends the document, even right after the opening
    // one.
    if ((state == 1 && t.is_special("]")) || (state == 2 && t.is_special("}"))) {
        state = 3;
        // Whatever follows is no part of the document; left in the input it
        // would keep a reader that reads while input remains going for ever.
        while (in.has_more())
            in.get();
        return Statement();
    }
    if (prev != 0) {
        if (!t.is_special(","))
            throw syntax_error(t.str);
        t = parse_token();
    }
    // state doubles as the kind. In array mode the parent is empty, so top-level elements get the
    // keyword "[]".
    Statement st = parse_statement(&t, state, "", 1);
    // The input ends before the container closes.
    if (!in.has_more())
        throw syntax_error("");
    return st;
}

Statement JsonParser::parse_statement(const Token *first, int kind, const std::string &parent)
{
    return parse_statement(first, kind, parent, 1);
}

Statement JsonParser::parse_statement(const Token *first, int kind, const std::string &parent, unsigned depth)
{
    // The places in one statement's grammar: a key and colon for members, then a value, then the
    // inside of a nested array or object.
    enum {
        KEY,
        COLON,
        VALUE,
        ARRAY_START,
        ARRAY_NEXT,
        ARRAY_ELEMENT,
        OBJECT_START,
        OBJECT_NEXT,
        OBJECT_MEMBER
    } pos = KEY;
    Statement st;
    // An element has no key: a member "a" holding [1, 2] gives subs with the keyword "a[]".
    if (kind == 1) {
        st.keyword = parent + "[]";
        pos = VALUE;
    }
    for (;;) {
        // A statement the input ends in is unfinished: an error.
        Token t;
        // The caller has already read the first token and passes it in.
        if (first) {
            t = *first;
            first = nullptr;
        } else {
            if (!in.has_more())
                throw syntax_error("");
            t = parse_token();
        }
        // Source and line are taken at the statement's first token, with the line count as it
        // stands after reading it.
        if (!st.valid) {
            st.valid = true;
            st.source = src;
            st.line = static_cast<int>(in.get_line());
        }

        switch (pos) {
        case KEY:
            if (t.type != Token::STRING)
                throw syntax_error(t.str);
            st.keyword = std::move(t.str);
            pos = COLON;
            break;
        case COLON:
            if (!t.is_special(":"))
                throw syntax_error(t.str);
            pos = VALUE;
            break;
        case VALUE:
            if (t.is_special("[")) {
                // The nesting depth is checked before a container is opened.
                check_depth(depth);
                pos = ARRAY_START;
            } else if (t.is_special("{")) {
                check_depth(depth);
                pos = OBJECT_START;
            } else if (t.type == Token::SPECIAL) {
                throw syntax_error(t.str);
            } else {
                // A scalar value completes the statement.
                st.append_from_token(t);
                return st;
            }
            break;
        case ARRAY_START:
        case ARRAY_NEXT:
            // "]" closes the array, including an empty one. A "]" right after a comma goes on as
            // an element and fails as a special token in VALUE.
            if (t.is_special("]"))
                return st;
            if (pos == ARRAY_NEXT) {
                if (!t.is_special(","))
                    throw syntax_error(t.str);
                pos = ARRAY_ELEMENT;
                break;
            }
            [[fallthrough]];
        case ARRAY_ELEMENT:
            // A nested element takes its keyword from this statement's keyword plus "[]".
            st.sub.push_back(parse_statement(&t, 1, st.keyword, depth + 1));
            pos = ARRAY_NEXT;
            break;
        case OBJECT_START:
        case OBJECT_NEXT:
            if (t.is_special("}"))
                return st;
            if (pos == OBJECT_NEXT) {
                if (!t.is_special(","))
                    throw syntax_error(t.str);
                pos = OBJECT_MEMBER;
                break;
            }
            [[fallthrough]];
        case OBJECT_MEMBER:
            // A member of a nested object reads its own key, so no parent name is passed.
            st.sub.push_back(parse_statement(&t, 2, "", depth + 1));
            pos = OBJECT_NEXT;
            break;
        }
    }
}

Token JsonParser::parse_token()
{
    // Skips whitespace. When only whitespace or nothing remains, the empty Token stands for the
    // end of input.
    int c = -1;
    while (in.has_more()) {
        c = in.get();
        if (c >= 0 && !is_space(c))
            break;
        c = -1;
    }
    if (c < 0)
        return Token();

    std::string text;
    int state = 0;
    for (;;) {
        // The next byte is peeked to see whether the token ends after c.
        const int n = in.peek();
        text += static_cast<char>(c);
        switch (state) {
        case 0: // start
            if (c == '+' || c == '-')
                state = 1;
            else if (c == '.')
                state = 8;
            else if (c == '"')
                state = 4;
            else if (is_punctuation(c))
                return Token{Token::SPECIAL, text};
            else if (is_digit(c))
                state = 7;
            else if (is_letter(c))
                state = 11;
            else
                throw parse_error(text);
            break;
        case 1: // after a sign
            if (is_digit(c))
                state = 7;
            else if (c == '.')
                state = 8;
            else
                throw parse_error(text);
            break;
        case 2: // after an exponent marker
            if (c == '+' || c == '-')
                state = 3;
            else if (is_digit(c))
                state = 9;
            else
                throw parse_error(text);
            break;
        case 3: // after the exponent's sign
            if (!is_digit(c))
                throw parse_error(text);
            state = 9;
            break;
        case 4: // inside a string
            if (c == '\\')
                state = 5;
            else if (c == '"')
                state = 10;
            break;
        case 5: // after a backslash
            // The escaped byte is taken as it is here; unescape judges it later.
            state = 4;
            break;
        case 7: // integer digits
            if (c == '.')
                state = 8;
            else if (c == 'e' || c == 'E')
                state = 2;
            else if (!is_digit(c))
                throw parse_error(text);
            break;
        case 8: // fraction digits
            if (c == 'e' || c == 'E')
                state = 2;
            else if (!is_digit(c))
                throw parse_error(text);
            break;
        case 9: // exponent digits
            if (!is_digit(c))
                throw parse_error(text);
            break;
        case 10: // string closed
            // A closed string must be followed by a space or punctuation, so "ab"x fails.
            throw parse_error(text);
        case 11: // word
            if (!is_letter(c))
                throw parse_error(text);
            break;
        default:
            throw std::logic_error("bad parser state");
        }
        // Only states 7 to 11 may end a token, so a bare "-" or "1e" followed by a space still
        // fails.
        if (state >= 7 && (is_space(n) || is_punctuation(n)))
            break;
        // The input ends inside the token.
        if (!in.has_more() || (c = in.get()) < 0)
            throw parse_error(text);
    }

    // Only states 7 to 11 can leave the loop, so the default case is a word such as true or null.
    // A string's quotes are stripped before it is unescaped.
    switch (state) {
    case 10:
        return Token{Token::STRING, unescape(text.substr(1, text.size() - 2))};
    case 7:
        return Token{Token::INTEGER, std::move(text)};
    case 8:
    case 9:
        return Token{Token::REAL, std::move(text)};
    default:
        return Token{Token::IDENTIFIER, std::move(text)};
    }
}

// Decodes the text one character at a time and re-encodes it into out, replacing each escape by
// the character it names.
std::string JsonParser::unescape(const std::string &s)
{
    using StringCodec::unichar;
    std::string out;
    out.reserve(s.size());
    auto cursor = s.cbegin();
    auto next = [&] {
        if (cursor == s.cend())
            throw std::invalid_argument("JsonParser::unescape");
        return decoder.decode_char(s, cursor);
    };
    while (cursor != s.cend()) {
        unichar c = decoder.decode_char(s, cursor);
        if (c == '\\') {
            switch (c = next()) {
            case '"':
            case '\\':
            // These three characters stand for themselves after a backslash.
            case '/':
                break;
            case 'b':
                c = 0x08;
                break;
            case 'f':
                c = 0x0C;
                break;
            case 'n':
                c = 0x0A;
                break;
            case 'r':
                c = 0x0D;
                break;
            case 't':
                c = 0x09;
                break;
            case 'u':
                c = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hex_value(next());
                    if (digit < 0)
                        throw std::invalid_argument("JsonParser::unescape");
                    c = c * 16 + static_cast<unichar>(digit);
                }
                break;
            default:
                // Any other escaped character is an error.
                throw std::invalid_argument("JsonParser::unescape");
            }
        }
        encoder.encode_char(c, out);
    }
    return out;
}

} // namespace Orv::DataFile
