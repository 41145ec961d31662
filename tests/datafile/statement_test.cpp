/*
 * Tests Statement: the default end statement and the control rule for keywords, how
 * append_from_token turns each token into a typed argument and its signature letter, that reals
 * match Orv::parse_float bit for bit, that a failed append adds nothing, that copies are deep, and
 * the location text. Several cases put many tokens into one statement, so the signature built so
 * far is checked as well.
 */
#include "support/thrown.h"
#include "datafile/statement.h"

#include "core/exceptions.h"

#include "strings/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Orv::DataFile::Statement;
using Orv::DataFile::Symbol;
using Orv::DataFile::Token;

template<class F>
std::string error_text(F f)
{
    return Orv::Testing::thrown_text<std::exception>(f);
}

TEST(Statement, ConstructionAndFlags)
{
    const Statement end;
    EXPECT_FALSE(end.valid);
    EXPECT_FALSE(end.control);
    EXPECT_EQ(end.line, 0);
    EXPECT_EQ(end.get_signature(), "");

    struct Case {
        const char *keyword;
        bool control;
    };
    // control is set only for keywords that begin with two underscores, "__" alone included; "_x"
    // and the empty keyword are ordinary and still valid.
    const Case cases[] = {{"mesh", false}, {"__bin", true}, {"__", true},
                          {"_x", false},   {"_", false},    {"", false}};
    for (const Case &c: cases) {
        const Statement st(c.keyword);
        EXPECT_TRUE(st.valid) << c.keyword;
        EXPECT_EQ(st.control, c.control) << c.keyword;
        EXPECT_EQ(st.keyword, c.keyword);
    }
}

TEST(Statement, AppendFromToken)
{
    struct Case {
        Token::Type type;
        const char *text;
        char letter;
        Orv::Variant value;
    };
    // Integer prefixes: 0x is hex, 0b binary, and a leading 0 octal, so "017" is 15; a sign is
    // allowed, and the largest 64-bit value fits. Only lowercase "true" and "false" become 'b';
    // other identifiers become symbols, 'e'.
    const Case cases[] = {
        {Token::INTEGER, "0x1f", 'i', 31LL},
        {Token::INTEGER, "0b101", 'i', 5LL},
        {Token::INTEGER, "017", 'i', 15LL},
        {Token::INTEGER, "-0x10", 'i', -16LL},
        {Token::INTEGER, "+12", 'i', 12LL},
        {Token::INTEGER, "0", 'i', 0LL},
        {Token::INTEGER, "9223372036854775807", 'i', 9223372036854775807LL},
        {Token::REAL, "-2.25e2", 'f', -225.0},
        {Token::REAL, ".5", 'f', 0.5},
        {Token::STRING, "a \"b\"", 's', std::string("a \"b\"")},
        {Token::STRING, "", 's', std::string()},
        {Token::IDENTIFIER, "true", 'b', true},
        {Token::IDENTIFIER, "false", 'b', false},
        {Token::IDENTIFIER, "True", 'e', Symbol("True")},
        {Token::IDENTIFIER, "TRUE", 'e', Symbol("TRUE")},
        {Token::IDENTIFIER, "yes", 'e', Symbol("yes")},
        {Token::IDENTIFIER, "GL_ONE", 'e', Symbol("GL_ONE")},
    };
    Statement st("k");
    std::string signature;
    // All tokens go into one statement, so the signature grows to "iiiiiiiffssbbeeee".
    for (const Case &c: cases) {
        st.append_from_token(Token{c.type, c.text});
        signature += c.letter;
        const auto &arg = st.args.back();
        EXPECT_EQ(arg.type, c.letter) << c.text;
        // type_id checks that the variant holds exactly the expected type, for example long long
        // and not int.
        EXPECT_EQ(arg.value.type_id(), c.value.type_id()) << c.text;
        switch (c.letter) {
        case 'i':
            EXPECT_EQ(arg.value.value<long long>(), c.value.value<long long>()) << c.text;
            break;
        case 'f':
            EXPECT_EQ(arg.value.value<double>(), c.value.value<double>()) << c.text;
            break;
        case 's':
            EXPECT_EQ(arg.value.value<std::string>(), c.value.value<std::string>()) << c.text;
            break;
        case 'b':
            EXPECT_EQ(arg.value.value<bool>(), c.value.value<bool>()) << c.text;
            break;
        case 'e':
            EXPECT_EQ(arg.value.value<Symbol>(), c.value.value<Symbol>()) << c.text;
            break;
        }
    }
    EXPECT_EQ(st.get_signature(), signature);
}

// Reals take exactly the number reader's value, whose long double steps
// differ from the correctly rounded double near rounding boundaries.
TEST(Statement, RealsAreTheNumberReadersValue)
{
    std::vector<std::string> texts = {
        // The steps round these differently from one correct division.
        "478532.84352296", "6626.15261160", "832.31781565", "153425871.093107", "2.358487", "36.6221584",
        "0.1", "-0.0", "+0.5", "1.", "-.25", "0.00000001", "0.000000001", "999999999999999.", "9999999.99999999",
        "1234567890123456.", "0.30000000000000004", "1.5e3", "-2.5E-3", "4503599627370497.5", "9007199254740993.0"};
    // A fixed seed gives the same texts on every run.
    std::mt19937_64 rng(68);
    for (int n = 0; n < 20000; ++n) {
        const unsigned fraction = static_cast<unsigned>(rng() % 10);
        // length is at least fraction + 1 digits. For example, with fraction 3 and a random number
        // of 5, the text "5" is padded to "0005" and becomes "0.005".
        const unsigned length = fraction + 1 + static_cast<unsigned>(rng() % 9);
        std::string text = std::to_string(rng() % 10'000'000'000'000'000ull).substr(0, length);
        while (text.size() <= fraction)
            text.insert(0, "0");
        text.insert(text.size() - fraction, ".");
        if (rng() & 1)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string &text: texts) {
        Statement st("k");
        st.append_from_token(Token{Token::REAL, text});
        // bit_cast compares bit patterns, so -0.0 against 0.0, or a value one step off, fails.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(st.args[0].value.value<double>()),
                  std::bit_cast<std::uint64_t>(Orv::parse_float<double>(text)))
            << text;
    }
}

TEST(Statement, AppendFromTokenFailuresAppendNothing)
{
    struct Case {
        Token token;
        const char *text;
    };
    // "09" is bad octal, "0x1g" bad hex, 9223372036854775808 is one past the largest 64-bit value,
    // and "1.2.3" is not a real.
    const Case cases[] = {
        {{Token::SPECIAL, "{"}, "Statement::append_from_token"},
        {{Token::SPECIAL, ""}, "Statement::append_from_token"},
        {{Token::INTEGER, "09"}, "conversion of '09' to integer (base-8)"},
        {{Token::INTEGER, "0x1g"}, "conversion of '0x1g' to integer (base-16)"},
        {{Token::INTEGER, "9223372036854775808"},
         "conversion of '9223372036854775808' to 64-bit integer"},
        {{Token::REAL, "1.2.3"}, "conversion of '1.2.3' to floating-point"},
    };
    Statement st("k");
    st.append_from_token(Token{Token::STRING, "kept"});
    for (const Case &c: cases) {
        EXPECT_EQ(error_text([&] { st.append_from_token(c.token); }), c.text);
        // The signature stays "s" after each failure: only the first, good token was ever
        // appended.
        EXPECT_EQ(st.get_signature(), "s");
    }
    // A special token throws std::invalid_argument, while a malformed integer throws
    // Orv::lexical_error.
    EXPECT_THROW(st.append_from_token(Token{Token::SPECIAL, ";"}), std::invalid_argument);
    EXPECT_THROW(st.append_from_token(Token{Token::INTEGER, "08"}), Orv::lexical_error);
}

TEST(Statement, CopiesAreDeep)
{
    Statement root("object");
    root.source = "a.obj";
    root.line = 3;
    root.append_from_token(Token{Token::STRING, "name"});
    Statement child("mesh");
    child.append_from_token(Token{Token::STRING, "m"});
    Statement grandchild("vertex");
    grandchild.append_from_token(Token{Token::REAL, "1.5"});
    child.sub.push_back(grandchild);
    root.sub.push_back(child);

    // The copy's string, nested real and child keyword are then changed; the original keeps its
    // values at every depth.
    Statement copy(root);
    copy.args[0].value.value<std::string>() = "changed";
    copy.sub.front().sub.front().args[0].value.value<double>() = 2.5;
    copy.sub.front().keyword = "other";

    EXPECT_EQ(root.args[0].value.value<std::string>(), "name");
    EXPECT_EQ(root.sub.front().keyword, "mesh");
    EXPECT_EQ(root.sub.front().sub.front().args[0].value.value<double>(), 1.5);
    EXPECT_EQ(copy.source, "a.obj");
    EXPECT_EQ(copy.line, 3);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.sub.front().sub.front().get_signature(), "f");
}

TEST(Statement, Location)
{
    Statement st("k");
    st.source = "a.tech";
    st.line = 12;
    EXPECT_EQ(st.get_location(), "a.tech:12");
    st.line = 0;
    EXPECT_EQ(st.get_location(), "a.tech");
}

} // namespace
