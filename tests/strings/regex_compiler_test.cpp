/*
 * Tests the regex compiler by comparing the byte code it produces against programs built by small
 * helpers that mirror its encoding. Each instruction is an opcode byte followed by its operands: a
 * 16-bit little-endian group number or jump offset, a character, a pair of range bytes, or a
 * 32-byte bitmap. A jump's offset counts from the end of its own instruction: in "a|b" the ND_JUMP
 * at 3 with +5 lands at 11. Further tests pin down the error texts with their excerpt and caret,
 * the limits on jump range, code size, group count and nesting depth, and the disassembler's
 * listing.
 */
#include "support/thrown.h"
#include "strings/regex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orv::Regex;

// Byte-code builders, so that expected programs read like listings.
std::string op(Regex::Opcode o) { return std::string(1, static_cast<char>(o)); }
// The low byte comes first.
std::string u16(unsigned v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
std::string gb(unsigned g) { return op(Regex::GROUP_BEGIN) + u16(g); }
std::string ge(unsigned g) { return op(Regex::GROUP_END) + u16(g); }
// A negative offset is stored as 16-bit two's complement, so -5 is stored as 0xfffb.
std::string jump(int offset) { return op(Regex::JUMP) + u16(static_cast<unsigned>(offset) & 0xffff); }
// fork is the ND_JUMP instruction, the one the * and + loops and alternations use.
std::string fork(int offset) { return op(Regex::ND_JUMP) + u16(static_cast<unsigned>(offset) & 0xffff); }
// A MATCH_CHAR instruction takes two bytes.
std::string ch(unsigned char c) { return op(Regex::MATCH_CHAR) + static_cast<char>(c); }
// A MATCH_RANGE instruction takes three bytes, low then high.
std::string range(char lo, char hi) { return op(Regex::MATCH_RANGE) + lo + hi; }
std::string mask(const std::string &bytes)
{
    // A 256-bit set: byte b sets bit b & 7 of byte b >> 3. For example, 'a' (97) sets bit 1 of
    // byte 12, and 'a' with 'b' gives byte 12 the value 06, as the listing test shows.
    std::string set(32, '\0');
    for (unsigned char b: bytes)
        set[b >> 3] = static_cast<char>(set[b >> 3] | 1 << (b & 7));
    return op(Regex::MATCH_MASK) + set;
}
// Returns the bytes themselves, not code; the result is meant to be passed to mask.
std::string mask_range(unsigned char lo, unsigned char hi)
{
    std::string bytes;
    // The loop variable is unsigned and wider than a char, so a hi of 255 ends the loop at 256
    // instead of wrapping around.
    for (unsigned b = lo; b <= hi; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}
const std::string NEG = op(Regex::NEGATE);
const std::string BEGIN = op(Regex::MATCH_BEGIN);
const std::string END = op(Regex::MATCH_END);
const std::string ANY = op(Regex::MATCH_ANY);

// The program of a whole pattern: group 0 around the body.
std::string program(const std::string &body) { return gb(0) + body + ge(0); }

// The text of the bad_regex that compiling the pattern throws.
std::string error_text(const std::string &pattern)
{
    return Orv::Testing::thrown_text<Orv::bad_regex>([&pattern] { Regex r(pattern); });
}

TEST(RegexCompiler, Programs)
{
    struct Case {
        std::string pattern;
        std::string code;
    };
    // Quantifiers copy the atom: a{3} is three MATCH_CHARs, and a{0} is nothing. With a*, a fork
    // skips the 2-byte body and the 3-byte loop fork, so it jumps +5, and the loop fork jumps back
    // -5 to the body. For x{2,4}, each optional copy forks over itself and every later copy, so
    // the first fork jumps 2 + 3 + 2 = 7. A bound of 65535 counts as unbounded.
    const std::string a = ch('a'), b = ch('b'), x = ch('x');
    // In brackets, one byte becomes MATCH_CHAR and one range becomes MATCH_RANGE, kept as written
    // even when reversed. A chained range like a-c-e reads as a-e. Any other set becomes a
    // MATCH_MASK. A ']' right after '[' or '[^' is a member, and a backslash is literal inside
    // brackets. Named classes aren't recognised, so "[[:alpha:]]" is the set "[:alph" followed by
    // a ']'. Outside brackets a backslash makes the next byte literal, so "\\n" is 'n'.
    const Case cases[] = {
        {"", program("")},
        {"a|b", program(fork(5) + a + jump(2) + b)},
        {"a|b|c", program(fork(8) + fork(10) + a + jump(7) + b + jump(2) + ch('c'))},
        {"a|", program(fork(5) + a + jump(0))},
        {"|b", program(fork(3) + jump(2) + b)},
        {"ab", program(a + b)},
        {"(a)(b(d))", program(gb(1) + a + ge(1) + gb(2) + b + gb(3) + ch('d') + ge(3) + ge(2))},
        {"(a|b)", program(gb(1) + fork(5) + a + jump(2) + b + ge(1))},
        {"()", program(gb(1) + ge(1))},
        {"a{3}", program(a + a + a)},
        {"a{0}", program("")},
        {"a{0,0}", program("")},
        {"a{}", program("")},
        {"a*", program(fork(5) + a + fork(-5))},
        {"a{,}", program(fork(5) + a + fork(-5))},
        {"a{0,}", program(fork(5) + a + fork(-5))},
        {"a{0,65535}", program(fork(5) + a + fork(-5))},
        {"a+", program(a + fork(-5))},
        {"a{2,}", program(a + a + fork(-5))},
        {"x?", program(fork(2) + x)},
        {"x{,1}", program(fork(2) + x)},
        {"x{2,4}", program(x + x + fork(7) + x + fork(2) + x)},
        {"(a)*", program(fork(11) + gb(1) + a + ge(1) + fork(-11))},
        {"^*", program(fork(4) + BEGIN + fork(-4))},
        {"^a.$", program(BEGIN + a + ANY + END)},
        {"\\(", program(ch('('))},
        {"\\n", program(ch('n'))},
        {"\\\\", program(ch('\\'))},
        {"a\\|b", program(a + ch('|') + b)},
        {"]-,", program(ch(']') + ch('-') + ch(','))},
        {"\xC3\xA9", program(ch(0xC3) + ch(0xA9))},
        {"[a]", program(a)},
        {"[^a]", program(NEG + a)},
        {"[a-z]", program(range('a', 'z'))},
        {"[^0-9]", program(NEG + range('0', '9'))},
        {"[z-a]", program(range('z', 'a'))},
        {"[a-c-e]", program(range('a', 'e'))},
        {"[a-z-c]", program(range('a', 'z'))},
        {"[a-zA-Z_]", program(mask(mask_range('a', 'z') + mask_range('A', 'Z') + "_"))},
        {"[xa-c]", program(mask("xabc"))},
        {"[a-cx]", program(mask("xabc"))},
        {"[aa]", program(mask("a"))},
        {"[a-]", program(mask("a-"))},
        {"[-a]", program(mask("a-"))},
        {"[--/]", program(range('-', '/'))},
        {"[]a]", program(mask("]a"))},
        {"[^]a]", program(NEG + mask("]a"))},
        {"[(]", program(ch('('))},
        {"[\\]", program(ch('\\'))},
        {"[|)]", program(mask("|)"))},
        {"[[:alpha:]]", program(mask("[:alph") + ch(']'))},
        {"[\xE0-\xEF]", program(range('\xE0', '\xEF'))},
    };
    // The code member is compared directly, byte for byte.
    for (const Case &c: cases)
        EXPECT_EQ(Regex(c.pattern).code, c.code) << c.pattern;
}

TEST(RegexCompiler, GroupCount)
{
    struct Case {
        const char *pattern;
        int n_groups;
    };
    // Group 0, the whole match, is counted. A group is counted once however often it is copied:
    // "(a){3}" has 2. Escaped or bracketed parentheses don't count.
    const Case cases[] = {
        {"", 1},        {"a|b", 1},    {"(a)(b(d))", 4}, {"\\(a", 1},
        {"[(]", 1},     {"((a)|b)*", 3}, {"(a){3}", 2},  {"()()()", 4},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Regex(c.pattern).n_groups, c.n_groups) << c.pattern;
}

TEST(RegexCompiler, ErrorTexts)
{
    struct Case {
        const char *pattern;
        const char *text;
    };
    // Each text is the message, the pattern, and a caret under the offending byte. A bad bound
    // points at its '{'. A repeated quantifier is an invalid atom at the second one. An unclosed
    // '(' points at the outermost open one, so "((a)" points at offset 0 and "a(b(c)" at offset 1.
    // An escaped ')' closes nothing. In "x[]", the ']' is a member, so the bracket stays open.
    const Case cases[] = {
        {"a{3,2}", "invalid bound\na{3,2}\n ^"},
        {"a{2", "invalid bound\na{2\n ^"},
        {"a{x}", "invalid bound\na{x}\n ^"},
        {"a{2,x}", "invalid bound\na{2,x}\n ^"},
        {"ab{1|2}", "invalid bound\nab{1|2}\n  ^"},
        {"a{65536}", "invalid bound\na{65536}\n ^"},
        {"a{1,99999}", "invalid bound\na{1,99999}\n ^"},
        {"*a", "invalid atom\n*a\n^"},
        {"a**", "invalid atom\na**\n  ^"},
        {"a|*", "invalid atom\na|*\n  ^"},
        {"}", "invalid atom\n}\n^"},
        {"a{2}{3}", "invalid atom\na{2}{3}\n    ^"},
        {"(+)", "invalid atom\n(+)\n ^"},
        {"a\\", "stray backslash\na\\\n ^"},
        {"[abc", "unmatched '['\n[abc\n^"},
        {"x[]", "unmatched '['\nx[]\n ^"},
        {"[^]", "unmatched '['\n[^]\n^"},
        {"(a", "unmatched '('\n(a\n^"},
        {"((a)", "unmatched '('\n((a)\n^"},
        {"a(b(c)", "unmatched '('\na(b(c)\n ^"},
        {"(\\)", "unmatched '('\n(\\)\n^"},
        {"a)", "unmatched ')'\na)\n ^"},
        {"(a))", "unmatched ')'\n(a))\n   ^"},
        {"a|b)", "unmatched ')'\na|b)\n   ^"},
        // Parenthesis balance is checked over the whole pattern first.
        {"*(", "unmatched '('\n*(\n ^"},
        {"[x](", "unmatched '('\n[x](\n   ^"},
        {"[x(", "unmatched '['\n[x(\n^"},
    };
    // Each failure is reported with its pattern.
    for (const Case &c: cases)
        EXPECT_EQ(error_text(c.pattern), c.text) << c.pattern;
}

// Shows how the excerpt is cut. In all three cases it starts 40 bytes before the fault, so the
// caret sits at column 40. It runs for at most 60 bytes, and fewer where the pattern ends: from
// 150 on, only 50 bytes remain.
TEST(RegexCompiler, ErrorExcerptOfLongPatterns)
{
    // An invalid atom at offset p of a 200-byte pattern.
    auto pattern_with_fault_at = [](std::size_t p) {
        std::string s;
        // Letters only, so the single '}' below is the only invalid atom.
        for (std::size_t i = 0; i < 200; ++i)
            s += static_cast<char>('a' + i % 26);
        s[p] = '}';
        return s;
    };
    const std::string late = pattern_with_fault_at(100);
    EXPECT_EQ(error_text(late),
              "invalid atom\n" + late.substr(60, 60) + "\n" + std::string(40, ' ') + "^");
    const std::string early = pattern_with_fault_at(40);
    EXPECT_EQ(error_text(early),
              "invalid atom\n" + early.substr(0, 60) + "\n" + std::string(40, ' ') + "^");
    const std::string near_end = pattern_with_fault_at(190);
    EXPECT_EQ(error_text(near_end),
              "invalid atom\n" + near_end.substr(150) + "\n" + std::string(40, ' ') + "^");
}

TEST(RegexCompiler, BadRegexIsALogicError)
{
    // Callers can catch a bad pattern as std::logic_error.
    EXPECT_THROW(Regex("("), std::logic_error);
}

// Jump offsets are 16 bits: code that cannot be jumped over is refused
// rather than compiled into jumps to the wrong place.
TEST(RegexCompiler, CodeBeyondTheJumpRange)
{
    // A group of k «a» takes 6 + 2k bytes; «*» jumps over it and its
    // 3-byte loop jump, «+» jumps back over both.
    const Regex star("(a{16379})*");
    EXPECT_EQ(star.code.substr(3, 3), fork(32767));
    // The loop fork sits just before GROUP_END 0's 3 bytes and jumps back over the group and
    // itself.
    EXPECT_EQ(star.code.substr(star.code.size() - 6, 3), fork(-32767));
    // One more 'a' makes the jump 32769, so the pattern is refused, with the caret at the group's
    // '('.
    EXPECT_EQ(error_text("(a{16380})*"), "pattern too large\n(a{16380})*\n^");
    EXPECT_EQ(error_text("(a{16380})+"), "pattern too large\n(a{16380})+\n^");
    const Regex plus("(a{16379})+");
    EXPECT_EQ(plus.code.substr(plus.code.size() - 6, 3), fork(-32767));
    // Without a quantifier the group needs no jump, so the same size compiles.
    EXPECT_NO_THROW(Regex("(a{16380})"));

    // Optional copies are each jumped over together with all later ones.
    EXPECT_NO_THROW(Regex("a{0,6554}"));
    EXPECT_EQ(error_text("xa{0,6555}"), "pattern too large\nxa{0,6555}\n ^");
    // The caret stands under the quantified atom, here the 'a' at offset 2.
    EXPECT_EQ(error_text("b(a{2,10000})"), "pattern too large\nb(a{2,10000})\n  ^");

    // The forks of an alternation jump over the branches before theirs.
    EXPECT_NO_THROW(Regex("a{16382}|b"));
    EXPECT_EQ(error_text("(x|a{16383}|b)").substr(0, 18), "pattern too large\n");
    // With 16383 copies the fork would have to jump 32769.
    EXPECT_EQ(error_text("a{16383}|b").substr(0, 18), "pattern too large\n");

    // A pattern that fits still matches across the whole jump.
    const std::string subject = "b" + std::string(2 * 16379, 'a') + "c";
    const Orv::RegMatch m = plus.match(subject);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.group(0).begin, 1u);
    EXPECT_EQ(m.group(0).end, subject.size() - 1);
    EXPECT_EQ(m.group(1).length, 16379u);
}

// Nested bounds multiply: a sequence's code stops at 1 MiB, before it is
// made.
TEST(RegexCompiler, CodeOfASequenceHasALimit)
{
    // Each group takes 6 + 2 × 1023 = 2052 bytes, and 511 of them make 1,048,572, within the
    // 1,048,576-byte limit. 512 would make 1,050,624.
    EXPECT_EQ(Regex("(a{1023}){511}").code.size(), 3 + 511 * (6 + 2 * 1023) + 3);
    EXPECT_EQ(error_text("(a{1023}){512}"), "pattern too large\n(a{1023}){512}\n^");
    // The inner (a{1000}){1000} alone needs 2,006,000 bytes, so it fails at its own '(' at offset
    // 2, before the outer repeat multiplies it.
    EXPECT_EQ(error_text("x((a{1000}){1000}){1000}"), "pattern too large\nx((a{1000}){1000}){1000}\n  ^");
    // What the sequence holds already counts.
    EXPECT_NO_THROW(Regex("(a{1000}){522}b{700}"));
    EXPECT_EQ(error_text("(a{1000}){522}b{800}"), "pattern too large\n(a{1000}){522}b{800}\n              ^");
}

TEST(RegexCompiler, GroupNumbersBeyondSixteenBits)
{
    // 65535 groups plus group 0 make 65536, numbered 0 to 65535, the most a 16-bit operand holds.
    std::string groups;
    for (int i = 0; i < 65535; ++i)
        groups += "()";
    EXPECT_EQ(Regex(groups).n_groups, 65536);
    EXPECT_EQ(error_text(groups + "()").substr(0, 16), "too many groups\n");
}

// Groups compile recursively: a deep nest must fail, not run out of stack.
TEST(RegexCompiler, NestingHasALimit)
{
    const auto nest = [](std::size_t depth) {
        return std::string(depth, '(') + "a" + std::string(depth, ')');
    };
    // 1000 levels still compile and match: 1000 groups plus group 0.
    const Regex deepest(nest(1000));
    EXPECT_EQ(deepest.n_groups, 1001);
    EXPECT_TRUE(deepest.match("a"));
    const std::string text = error_text(nest(1001));
    EXPECT_EQ(text.substr(0, text.find('\n')), "groups nested too deeply");
    // The caret stands under the first '(' too many.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::string(40, ' ') + "^");
    // 100000 levels must stop with the same message and not exhaust the stack.
    EXPECT_EQ(error_text(nest(100000)).substr(0, 25), "groups nested too deeply\n");
    // Unbalanced parentheses are still reported first.
    EXPECT_EQ(error_text(std::string(100000, '(')).substr(0, 14), "unmatched '('\n");
}

TEST(RegexListing, Alternation)
{
    // A listing line is the offset right-aligned in three columns, the bytes in hex, then the
    // mnemonic. A jump shows its signed offset and, in parentheses, its target: 3 + 3 + 5 = 11.
    EXPECT_EQ(Regex("a|b").disassemble(),
              "  0: 03 00 00  GROUP_BEGIN 0\n"
              "  3: 02 05 00  ND_JUMP +5 (11)\n"
              "  6: 08 61     MATCH_CHAR 'a'\n"
              "  8: 01 02 00  JUMP +2 (13)\n"
              " 11: 08 62     MATCH_CHAR 'b'\n"
              " 13: 04 00 00  GROUP_END 0\n");
}

TEST(RegexListing, EveryInstruction)
{
    // The 33-byte MATCH_MASK is too wide for the byte column, so its mnemonic moves to a
    // continuation line. Ranges and non-printable characters print in decimal. The loop fork at 47
    // lands at 47 + 3 - 36 = 14.
    EXPECT_EQ(Regex("^[^a-c]\x01.[ab]*$").disassemble(),
              "  0: 03 00 00  GROUP_BEGIN 0\n"
              "  3: 06        MATCH_BEGIN\n"
              "  4: 05        NEGATE\n"
              "  5: 09 61 63  MATCH_RANGE 97-99\n"
              "  8: 08 01     MATCH_CHAR 1\n"
              " 10: 0B        MATCH_ANY\n"
              " 11: 02 24 00  ND_JUMP +36 (50)\n"
              " 14: 0A 00 00 00 00 00 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00 00 00 00 00 00"
              " 00 00 00 00 00 00 00  \n"
              "               MATCH_MASK 00 00 00 00 00 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00"
              " 00 00 00 00 00 00 00 00 00 00 00 00\n"
              " 47: 02 DC FF  ND_JUMP -36 (14)\n"
              " 50: 07        MATCH_END\n"
              " 51: 04 00 00  GROUP_END 0\n");
}

TEST(RegexListing, CodeNotFromTheCompiler)
{
    // Setting code directly gives the disassembler bytes that compiling can never produce.
    Regex r("");
    r.code = std::string("\x00\x0c\x08\x7e\x08\x7f\x08\x20\x01\x05", 10);
    // Unknown opcodes are listed one byte at a time in decimal. Printable characters are quoted,
    // but 127 is not. The final 01, the JUMP opcode in the listing above, has no room left for its
    // offset, so it is listed as UNKNOWN.
    EXPECT_EQ(r.disassemble(),
              "  0: 00        UNKNOWN 0\n"
              "  1: 0C        UNKNOWN 12\n"
              "  2: 08 7E     MATCH_CHAR '~'\n"
              "  4: 08 7F     MATCH_CHAR 127\n"
              "  6: 08 20     MATCH_CHAR ' '\n"
              "  8: 01        UNKNOWN 1\n"
              "  9: 05        NEGATE\n");
}

} // namespace
