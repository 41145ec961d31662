// The public UTF-8 decoder tests (utf8tests.txt, one case a line, and the
// stress test UTF-8-test.txt), walked case by case.
//
// They describe common practice, which this decoder departs from in two ways
// that its rules fix:
// - noncharacters: the code points whose low 16 bits are FFFE or FFFF are
//   not encodable, so their forms are "undefined UTF-8 character"; common
//   practice accepts them (other noncharacters, U+FDD0 to U+FDEF, are
//   accepted here too);
// - one replacement per malformed sequence: the lead byte announces a length,
//   and a complete sequence of that length that is over-long, a surrogate, or
//   above U+10FFFF, five- and six-byte forms included, is one error; so is an
//   incomplete one, whatever its continuation bytes. Common practice
//   replaces each maximal valid prefix and each byte that can start none
//   (F4 90 80 80 is four replacements there, one here).
// Skipping (IGNORE) agrees with common practice wherever the second rule is
// concerned, since both drop every byte of a malformed sequence.

#include "codec_testing.h"

#include "stringcodec/utf8.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

using namespace Orv::StringCodec;
using codec_testing::bytes;
using codec_testing::error_of;
using codec_testing::hex;
using codec_testing::Step;
using codec_testing::steps;

std::string read_file(const std::string &name)
{
    std::ifstream in(std::string(ORV_TESTDATA_DIR) + "/utf8/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trim(const std::string &s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::istringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        parts.push_back(trim(part));
    return parts;
}

// What the three modes make of input, checked against each other: they
// consume the same bytes call by call, IGNORE's skips are TRANSLITERATE's
// replacements, and THROW fails
// exactly when IGNORE skipped something. Every prefix of the input is walked
// too, so that a cut-off sequence meets the end of the input.
struct Walk {
    ustring ignored, replaced;
    int errors = 0;
    std::string error; // of THROW, "" when none
};

Walk walk(const std::string &input, bool every_prefix = true)
{
    Walk w;
    for (std::size_t n = every_prefix ? 0 : input.size(); n <= input.size(); ++n) {
        const std::string prefix = input.substr(0, n);
        Utf8::Decoder ignoring(IGNORE), replacing(TRANSLITERATE), throwing(THROW);
        const std::vector<Step> skipped = steps(ignoring, prefix);
        const std::vector<Step> replaced = steps(replacing, prefix);
        EXPECT_EQ(skipped.size(), replaced.size()) << hex(prefix);
        bool any_skipped = false;
        for (std::size_t i = 0; i < skipped.size() && i < replaced.size(); ++i) {
            EXPECT_EQ(skipped[i].consumed, replaced[i].consumed) << hex(prefix);
            if (skipped[i].c == no_char) {
                any_skipped = true;
                EXPECT_EQ(replaced[i].c, replacement_char) << hex(prefix);
            } else {
                EXPECT_EQ(replaced[i].c, skipped[i].c) << hex(prefix);
            }
        }
        const std::string error = error_of([&] { decode(throwing, prefix); });
        EXPECT_EQ(error != Orv::Testing::nothing_thrown, any_skipped) << hex(prefix);
        if (n == input.size()) {
            for (const Step &s: skipped) {
                if (s.c != no_char)
                    w.ignored += s.c;
                else
                    ++w.errors;
            }
            for (const Step &s: replaced)
                w.replaced += s.c;
            w.error = error == Orv::Testing::nothing_thrown ? "" : error;
        }
    }
    return w;
}

std::string utf8(const ustring &text)
{
    Utf8::Encoder encoder(THROW);
    return encode(encoder, text);
}

// "FFFD 35": the code points in hexadecimal.
std::string code_points(const ustring &text)
{
    std::string out;
    for (unichar c: text)
        out += (out.empty() ? "" : " ") + Orv::format("%02X", static_cast<std::uint32_t>(c));
    return out;
}

TEST(Utf8Conformance, LinePerCaseTests)
{
    const std::string text = read_file("utf8tests.txt");
    if (text.empty())
        GTEST_SKIP() << "no " ORV_TESTDATA_DIR "/utf8/utf8tests.txt";

    // Accepted by common practice, "undefined UTF-8 character" here.
    const std::set<std::string> noncharacters = {
        "8.2", "8.3", "10.3", "36.9", "36.9.1", "26.0", "26.1",
        "27.0", "27.1", "27.2", "27.3", "27.4", "27.5", "27.6", "27.7",
        "27.8", "27.9", "27.10", "27.11", "27.12", "27.13", "27.14", "27.15",
        "28.0", "28.1", "28.2", "28.3", "28.4", "28.5", "28.6", "28.7",
        "28.8", "28.9", "28.10", "28.11", "28.12", "28.13", "28.14", "28.15",
    };
    // Fewer replacements here, one per malformed sequence: what we give.
    const std::map<std::string, std::string> one_per_sequence = {
        {"6.0", "FFFD"}, {"6.0.1", "FFFD"}, {"6.1", "FFFD"}, {"6.2", "FFFD FFFD"}, {"6.3", "FFFD"},
        {"6.4", "FFFD FFFD FFFD"}, {"6.5", "FFFD FFFD FFFD FFFD"}, {"9.0", "FFFD"},
        {"14.4.0", "FFFD FFFD FFFD 41"}, {"14.4.1", "FFFD FFFD FFFD 41"},
        {"14.4.2", "FFFD FFFD 41 FFFD FFFD 42"}, {"18.1", "FFFD"}, {"18.2", "FFFD"},
        {"18.3", "FFFD"}, {"18.4", "FFFD"}, {"19.2", "FFFD"}, {"19.3", "FFFD"}, {"19.4", "FFFD"},
        {"22.2", "FFFD"}, {"22.3", "FFFD"}, {"22.4", "FFFD"}, {"22.5", "FFFD"}, {"22.6", "FFFD"},
        {"23.0", "FFFD"}, {"23.1", "FFFD"}, {"23.2", "FFFD"}, {"23.3", "FFFD"}, {"24.0", "FFFD"},
        {"24.0.1", "FFFD 35"}, {"24.0.2", "31 32 33 FFFD 31"}, {"24.2", "FFFD"}, {"24.3", "FFFD"},
        {"24.4", "FFFD"}, {"24.5", "FFFD"}, {"24.6", "FFFD"}, {"24.7", "FFFD"},
        {"25.0", "FFFD FFFD"}, {"25.1", "FFFD FFFD"}, {"25.2", "FFFD FFFD"}, {"25.3", "FFFD FFFD"},
        {"25.4", "FFFD FFFD"}, {"25.5", "FFFD FFFD"}, {"25.6", "FFFD FFFD"}, {"25.7", "FFFD FFFD"},
        {"31.1", "FFFD 7F"}, {"31.2", "FFFD FFFD"}, {"31.3", "FFFD FFFD"},
        {"36.3", "FFFD FFFD 3D FFFD 2E"}, {"36.4", "FFFD FFFD FFFD 3D FFFD 2E"},
        {"36.5", "FFFD FFFD FFFD FFFD 3D FFFD 2E"}, {"36.6", "FFFD FFFD FFFD FFFD 3D FFFD FFFD 2E"},
        {"36.7", "FFFD FFFD FFFD FFFD 3D FFFD 2E"}, {"36.8", "FFFD FFFD FFFD 3D FFFD 2E"},
        {"36.10", "FFFD FFFD FFFD 3D FFFD 2E"}, {"31.0", "FFFD 00"}, {"37.0", "FFFD"},
        {"37.1", "FFFD"}, {"37.2", "FFFD"},
    };

    int checked = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = split(line, ':');
        ASSERT_GE(f.size(), 3u) << line;
        const std::string &id = f[0];
        const std::string input = f[1] == "valid" ? f[2] : bytes(f[2]);
        const Walk w = walk(input);
        ++checked;
        if (f[1] == "valid" || f[1] == "valid hex") {
            if (noncharacters.count(id)) {
                EXPECT_NE(w.error.find("(undefined UTF-8 character)"), std::string::npos)
                    << id << ": " << w.error;
                continue;
            }
            EXPECT_EQ(w.error, "") << id;
            EXPECT_EQ(utf8(w.ignored), input) << id;
            continue;
        }
        ASSERT_EQ(f.size(), 5u) << line;
        EXPECT_NE(w.error, "") << id;
        const std::string skip = f[3] == "nothing" ? "" : bytes(f[3]);
        EXPECT_EQ(hex(utf8(w.ignored)), hex(skip)) << id;
        const auto ours = one_per_sequence.find(id);
        if (ours != one_per_sequence.end())
            EXPECT_EQ(code_points(w.replaced), ours->second) << id;
        else
            EXPECT_EQ(hex(utf8(w.replaced)), hex(bytes(f[4]))) << id;
    }
    EXPECT_EQ(checked, 222);
}

// The text between the double quotes that follow the first occurrence of
// mark at the start of a line (or anywhere, for a mark not at a line start).
std::string quoted_after(const std::string &text, const std::string &mark)
{
    std::size_t at = text.find("\n" + mark);
    if (at == std::string::npos)
        at = text.find(mark);
    if (at == std::string::npos)
        return "(no case " + mark + ")";
    const std::size_t open = text.find('"', at);
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
        return "(no text for " + mark + ")";
    return text.substr(open + 1, close - open - 1);
}

TEST(Utf8Conformance, StressTest)
{
    const std::string text = read_file("UTF-8-test.txt");
    if (text.empty())
        GTEST_SKIP() << "no " ORV_TESTDATA_DIR "/utf8/UTF-8-test.txt";

    walk(text, false);
    EXPECT_EQ(decode(*Utf8().create_decoder(), quoted_after(text, "'kosme':")),
              U"\u03BA\u1F79\u03C3\u03BC\u03B5");

    // The errors reported in each numbered case. Where the file leaves the
    // count open, one per malformed sequence as announced by its lead byte.
    // 2.2.3, 2.3.4, 5.3.1, 5.3.2 and 5.3.4 are noncharacters that common
    // practice accepts.
    struct Case {
        const char *id;
        int errors;
    };
    const Case cases[] = {
        {"2.1.1", 0}, {"2.1.2", 0}, {"2.1.3", 0}, {"2.1.4", 0}, {"2.1.5", 1}, {"2.1.6", 1},
        {"2.2.1", 0}, {"2.2.2", 0}, {"2.2.3", 1}, {"2.2.4", 1}, {"2.2.5", 1}, {"2.2.6", 1},
        {"2.3.1", 0}, {"2.3.2", 0}, {"2.3.3", 0}, {"2.3.4", 1}, {"2.3.5", 1},
        {"3.1.1", 1}, {"3.1.2", 1}, {"3.1.3", 2}, {"3.1.4", 3}, {"3.1.5", 4}, {"3.1.6", 5},
        {"3.1.7", 6}, {"3.1.8", 7}, {"3.1.9", 64},
        {"3.2.1", 32}, {"3.2.2", 16}, {"3.2.3", 8}, {"3.2.4", 4}, {"3.2.5", 2},
        {"3.3.1", 1}, {"3.3.2", 1}, {"3.3.3", 1}, {"3.3.4", 1}, {"3.3.5", 1},
        {"3.3.6", 1}, {"3.3.7", 1}, {"3.3.8", 1}, {"3.3.9", 1}, {"3.3.10", 1},
        {"3.4 ", 10}, {"3.5.1", 1}, {"3.5.2", 1}, {"3.5.3", 4},
        {"4.1.1", 1}, {"4.1.2", 1}, {"4.1.3", 1}, {"4.1.4", 1}, {"4.1.5", 1},
        {"4.2.1", 1}, {"4.2.2", 1}, {"4.2.3", 1}, {"4.2.4", 1}, {"4.2.5", 1},
        {"4.3.1", 1}, {"4.3.2", 1}, {"4.3.3", 1}, {"4.3.4", 1}, {"4.3.5", 1},
        {"5.1.1", 1}, {"5.1.2", 1}, {"5.1.3", 1}, {"5.1.4", 1}, {"5.1.5", 1}, {"5.1.6", 1},
        {"5.1.7", 1}, {"5.2.1", 2}, {"5.2.2", 2}, {"5.2.3", 2}, {"5.2.4", 2}, {"5.2.5", 2},
        {"5.2.6", 2}, {"5.2.7", 2}, {"5.2.8", 2},
        {"5.3.1", 1}, {"5.3.2", 1}, {"5.3.3", 0}, {"5.3.4", 32},
    };
    for (const Case &c: cases) {
        const std::string input = quoted_after(text, c.id);
        const Walk w = walk(input);
        EXPECT_EQ(w.errors, c.errors) << c.id;
        if (c.errors == 0) {
            EXPECT_EQ(utf8(w.ignored), input) << c.id;
        }
    }
}

} // namespace
