#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using GlslTest::TokenProbe;
using Tokens = std::vector<std::string>;

TEST(ParserTokens, SplitsTextIntoTokens)
{
    const struct {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"1.5e-3", {"1.5e-3"}},
        {"2e3+1.0", {"2e3", "+", "1.0"}},
        {"1E+2-3", {"1E+2", "-", "3"}},
        {"1.2.3", {"1.2.3"}},
        {"0x1F", {"0", "x1F"}},
        {".5", {".", "5"}},
        {"1.0f", {"1.0", "f"}},
        {"a+++b", {"a", "++", "+", "b"}},
        {"a^^b", {"a", "^^", "b"}},
        {"x<<=1>>=2", {"x", "<<=", "1", ">>=", "2"}},
        {"a->b", {"a", "-", ">", "b"}},
        {"a<=b!=c&&d||e", {"a", "<=", "b", "!=", "c", "&&", "d", "||", "e"}},
        {"{}[]();\"@", {"{", "}", "[", "]", "(", ")", ";", "\"", "@"}},
        {"_a1 b_2\tvec4", {"_a1", "b_2", "vec4"}},
        {"a/b", {"a", "/", "b"}},
        {"a/", {"a", "/"}},
        {"a// comment\nb", {"a", "b"}},
        {"a/* x */b", {"a", "b"}},
        {"a/* unclosed", {"a"}},
        {"a // at the end", {"a"}},
        {"", {}},
        {" \t\r\n\v\f", {}},
        // Bytes outside ASCII are tokens of their own.
        {"\x80\xff" "a\xe9", {"\x80", "\xff", "a", "\xe9"}},
    };
    for (const auto &c: cases) {
        TokenProbe probe(c.text);
        EXPECT_EQ(probe.tokens(), c.tokens) << c.text;
    }
}

TEST(ParserTokens, CountsLinesByLineFeedsAlone)
{
    TokenProbe probe("a\r\nb\rc\n/*\n\n*/d // e\nf");
    EXPECT_EQ(probe.tokens(true), (Tokens{"a@1", "b@2", "c@2", "d@5", "f@6"}));
}

TEST(ParserTokens, PeekingReadsAheadWithoutConsuming)
{
    TokenProbe probe("a b\nc d");
    EXPECT_EQ(probe.peek_token(2), "c");
    EXPECT_EQ(probe.peek_token(0), "a");
    EXPECT_EQ(probe.parse_token(), "a");
    EXPECT_EQ(probe.parse_token(), "b");
    EXPECT_EQ(probe.tokens(true), (Tokens{"c@2", "d@2"}));
}

TEST(ParserTokens, DirectivesAreReadWhereTheReadingReachesThem)
{
    // A '#' starts a directive after other tokens on its line too, and
    // after any line break; not on the last line of a block comment.
    EXPECT_EQ(TokenProbe("a # pragma x y\nb").tokens(), (Tokens{"a", "b"}));
    EXPECT_EQ(TokenProbe("a /*\n*/ # b").tokens(), (Tokens{"a", "#", "b"}));
    EXPECT_EQ(TokenProbe("a /*\n*/ # b\n#pragma c\nd").tokens(), (Tokens{"a", "#", "b", "d"}));
    // A block comment that opens on a directive line ends with that line.
    EXPECT_EQ(TokenProbe("#pragma a /* b\nc */ d").tokens(), (Tokens{"c", "*", "/", "d"}));
    // A line comment that ends a directive keeps its line break.
    EXPECT_EQ(TokenProbe("#pragma a // b\nc").tokens(true), (Tokens{"c@2"}));
    // Tokens peeked before a directive stay queued around it.
    TokenProbe probe("a\n#pragma x\nb");
    EXPECT_EQ(probe.peek_token(1), "b");
    EXPECT_EQ(probe.tokens(true), (Tokens{"a@3", "b@3"}));
}

} // namespace
