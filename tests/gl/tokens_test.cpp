/*
 * Checks that GL token enums convert to and from their names through lexical_cast. Every listed
 * name reads to its numeric value, and for blend factors and predicates the value writes back to
 * the same name. Each row carries reader and writer functions built from its enum type, so one
 * loop drives all three enums. Reading accepts only the exact name: lowercase, a trailing blank or
 * a "GL_" prefix throws lexical_error naming the text and the type. A second test covers values
 * with no name and an empty converter, which throws before it touches its target.
 */
#include "gl/blend.h"
#include "gl/predicate.h"
#include "gl/primitive_type.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

// One table row: the type name used in failure messages, the token text, its numeric value, and
// the functions that convert in each direction.
struct Case {
    const char *type;
    const char *text;
    unsigned value;
    // The text back from the value, or null for a type without a writer.
    std::function<std::string(unsigned)> write;
    // Parses text as the enum and returns it as unsigned, so it compares directly with value.
    std::function<unsigned(const std::string &)> read;
};

// Wraps lexical_cast for enum E as a function of unsigned, so rows of different enum types fit the
// same Case field; the value is cast to E before it is written.
template<class E>
std::function<std::string(unsigned)> writer()
{
    return [](unsigned v) { return lexical_cast(static_cast<E>(v)); };
}

// Counterpart of writer: reads text as E and widens the result to unsigned.
template<class E>
std::function<unsigned(const std::string &)> reader()
{
    return [](const std::string &text) { return static_cast<unsigned>(lexical_cast<E>(text)); };
}

TEST(Tokens, EveryNameReadsAndWrites)
{
    // Built once and copied into each row; PrimitiveType gets only a reader, so its rows carry
    // nullptr as their writer.
    const auto factor_w = writer<BlendFactor>(), predicate_w = writer<Predicate>();
    const auto factor_r = reader<BlendFactor>(), predicate_r = reader<Predicate>(),
               primitive_r = reader<PrimitiveType>();
    const Case cases[] = {
        {"BlendFactor", "ZERO", 0, factor_w, factor_r},
        {"BlendFactor", "ONE", 1, factor_w, factor_r},
        {"BlendFactor", "SRC_COLOR", 0x300, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_SRC_COLOR", 0x301, factor_w, factor_r},
        {"BlendFactor", "SRC_ALPHA", 0x302, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_SRC_ALPHA", 0x303, factor_w, factor_r},
        {"BlendFactor", "DST_ALPHA", 0x304, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_DST_ALPHA", 0x305, factor_w, factor_r},
        {"BlendFactor", "DST_COLOR", 0x306, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_DST_COLOR", 0x307, factor_w, factor_r},
        {"BlendFactor", "CONSTANT_COLOR", 0x8001, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_CONSTANT_COLOR", 0x8002, factor_w, factor_r},
        {"BlendFactor", "CONSTANT_ALPHA", 0x8003, factor_w, factor_r},
        {"BlendFactor", "ONE_MINUS_CONSTANT_ALPHA", 0x8004, factor_w, factor_r},
        {"Predicate", "NEVER", 0x200, predicate_w, predicate_r},
        {"Predicate", "LESS", 0x201, predicate_w, predicate_r},
        {"Predicate", "EQUAL", 0x202, predicate_w, predicate_r},
        {"Predicate", "LEQUAL", 0x203, predicate_w, predicate_r},
        {"Predicate", "GREATER", 0x204, predicate_w, predicate_r},
        {"Predicate", "NOTEQUAL", 0x205, predicate_w, predicate_r},
        {"Predicate", "GEQUAL", 0x206, predicate_w, predicate_r},
        {"Predicate", "ALWAYS", 0x207, predicate_w, predicate_r},
        {"PrimitiveType", "POINTS", 0, nullptr, primitive_r},
        {"PrimitiveType", "LINES", 1, nullptr, primitive_r},
        {"PrimitiveType", "LINE_LOOP", 2, nullptr, primitive_r},
        {"PrimitiveType", "LINE_STRIP", 3, nullptr, primitive_r},
        {"PrimitiveType", "TRIANGLES", 4, nullptr, primitive_r},
        {"PrimitiveType", "TRIANGLE_STRIP", 5, nullptr, primitive_r},
        {"PrimitiveType", "TRIANGLE_FAN", 6, nullptr, primitive_r},
        // Read on any context; only require_primitive_type asks for the
        // fixed-function API.
        {"PrimitiveType", "QUADS", 7, nullptr, primitive_r},
        {"PrimitiveType", "QUAD_STRIP", 8, nullptr, primitive_r},
    };
    // Each row is checked in both directions, then against three near-miss spellings that must all
    // be refused.
    for (const Case &c: cases) {
        EXPECT_EQ(c.read(c.text), c.value) << c.type << " " << c.text;
        // An empty std::function converts to false, which skips the write check for the
        // PrimitiveType rows.
        if (c.write) {
            EXPECT_EQ(c.write(c.value), c.text) << c.type << " " << c.value;
        }
        // Exact names only.
        std::string lower = c.text;
        // Goes through unsigned char because std::tolower on a negative char is undefined; for
        // example "SRC_ALPHA" becomes "src_alpha".
        for (char &ch: lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The near misses are lowercase, a trailing blank and a "GL_" prefix; each must throw with
        // the text quoted exactly as given, e.g. "conversion of 'ZERO ' to BlendFactor".
        for (const std::string &wrong: {lower, std::string(c.text) + " ", "GL_" + std::string(c.text)})
            EXPECT_EQ(thrown_text<lexical_error>([&] { c.read(wrong); }),
                      "conversion of '" + wrong + "' to " + c.type);
    }
}

// Values outside the named set still write, and failed reads share one message shape for wrong
// case, unknown names and empty text.
TEST(Tokens, ValuesWithoutNamesAndErrors)
{
    // 0x308 is one past the last value of the 0x300 run in the table above, so it has no name and
    // writes as the type name around the hex value.
    EXPECT_EQ(lexical_cast(static_cast<BlendFactor>(0x308)), "BlendFactor(0x308)");
    EXPECT_EQ(lexical_cast(static_cast<Predicate>(0x208)), "Predicate(0x208)");
    EXPECT_EQ(thrown_text<lexical_error>([] { lexical_cast<BlendFactor>("src_alpha"); }),
              "conversion of 'src_alpha' to BlendFactor");
    // No token for GL_SRC_ALPHA_SATURATE.
    EXPECT_EQ(thrown_text<lexical_error>([] { lexical_cast<BlendFactor>("SRC_ALPHA_SATURATE"); }),
              "conversion of 'SRC_ALPHA_SATURATE' to BlendFactor");
    // Empty text is refused like any unknown name and is quoted as ''.
    EXPECT_EQ(thrown_text<lexical_error>([] { lexical_cast<Predicate>(""); }), "conversion of '' to Predicate");

    // An empty converter fails before any name is looked at.
    const LexicalConverter empty{Fmt()};
    // Each target starts at a known value, so the checks at the end can show that a failed read
    // leaves it as it was.
    BlendFactor factor = ONE;
    Predicate predicate = LESS;
    PrimitiveType type = LINES;
    // Reading into each of the three enums throws the same message without assigning to the
    // target.
    EXPECT_EQ(thrown_text<lexical_error>([&] { empty >> factor; }), "conversion not performed");
    EXPECT_EQ(thrown_text<lexical_error>([&] { empty >> predicate; }), "conversion not performed");
    EXPECT_EQ(thrown_text<lexical_error>([&] { empty >> type; }), "conversion not performed");
    EXPECT_EQ(factor, ONE);
    EXPECT_EQ(predicate, LESS);
    EXPECT_EQ(type, LINES);
}

} // namespace
} // namespace Orv::GL
