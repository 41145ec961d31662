// The engine against public regular-expression tables, on the part of them
// that its syntax can say. Both kinds of table describe leftmost-longest
// whole matches, which the engine shares; its own rules differ where:
//  - a subject is empty: the engine never matches one;
//  - the table's match starts at the end of the subject: the engine never
//    tries a match from there;
//  - a pattern repeats a group: the engine reports and ranks its first
//    completed pass, the tables the last one, so neither that group nor
//    any later one (which the ranking places after it) is compared.
// Cases whose patterns or subjects the engine reads otherwise (named
// classes, flags, escapes of letters, UTF-8 characters, RE2's «.» stopping
// at a line break) are left out. Everything else must agree.

#include "strings/regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Orv::RegMatch;
using Orv::Regex;

const std::string DIR = ORV_TESTDATA_DIR "/regex/";

struct Span {
    bool match = false;
    std::size_t begin = 0, end = 0;
};

std::string show(const std::vector<Span> &spans)
{
    if (spans.empty())
        return "NOMATCH";
    std::string out;
    for (const Span &s: spans)
        out += s.match ? "(" + std::to_string(s.begin) + "," + std::to_string(s.end) + ")" : "(?,?)";
    return out;
}

std::vector<Span> spans_of(const RegMatch &m)
{
    std::vector<Span> out;
    for (std::uint32_t g = 0; g < m.size(); ++g)
        out.push_back({m.group(g).match, m.group(g).begin, m.group(g).end});
    return out;
}

// The number of the first group of a pattern in the engine's syntax that
// takes a bound (the groups inside it and after it follow it in number).
std::size_t first_repeated_group(const std::string &pattern)
{
    std::size_t groups = 1;
    std::size_t first = SIZE_MAX;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '[') {
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^')
                ++j;
            i = pattern.find(']', j + 1);
            if (i == std::string::npos)
                break;
        } else if (c == '(') {
            open.push_back(groups++);
        } else if (c == ')' && !open.empty()) {
            const std::size_t g = open.back();
            open.pop_back();
            if (i + 1 < pattern.size() && std::string("*+?{").find(pattern[i + 1]) != std::string::npos)
                first = std::min(first, g);
        }
    }
    return first;
}

// What the engine should give where the table says `table` (group 0 and
// the groups to compare), after its own rules.
std::vector<Span> engine_rules(std::vector<Span> table, const std::string &pattern,
                               const std::string &subject)
{
    if (table.empty() || subject.empty() || table[0].begin == subject.size())
        return {};
    table.resize(std::min(table.size(), first_repeated_group(pattern)));
    return table;
}

// The engine's result cut to the groups that are compared.
std::vector<Span> engine_result(const std::string &pattern, const std::string &subject,
                                std::size_t groups)
{
    std::vector<Span> spans = spans_of(Regex(pattern).match(subject));
    if (!spans.empty())
        spans.resize(std::min({spans.size(), groups, first_repeated_group(pattern)}));
    return spans;
}

std::vector<std::string> split_tabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string f;
    while (std::getline(in, f, '\t'))
        if (!f.empty())
            fields.push_back(f);
    return fields;
}

// "(0,3)(?,?)" or "NOMATCH"; nothing for an error code.
std::optional<std::vector<Span>> parse_att_result(const std::string &text)
{
    std::vector<Span> spans;
    if (text == "NOMATCH")
        return spans;
    if (text.empty() || text[0] != '(')
        return std::nullopt;
    std::istringstream in(text);
    char open;
    std::string a, b;
    while (in >> open && std::getline(in, a, ',') && std::getline(in, b, ')')) {
        if (a == "?")
            spans.push_back({});
        else
            spans.push_back({true, std::stoul(a), std::stoul(b)});
    }
    return spans;
}

// ERE patterns the engine reads the same way: no character classes,
// collating elements or back references, no escapes of letters or digits.
bool att_supported(const std::string &pattern)
{
    for (const char *s: {"[:", "[.", "[="})
        if (pattern.find(s) != std::string::npos)
            return false;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == '\\' && std::isalnum(static_cast<unsigned char>(pattern[i + 1])))
            return false;
    return true;
}

TEST(RegexConformance, AttTables)
{
    for (const char *name: {"basic.dat", "nullsubexpr.dat", "repetition.dat"}) {
        SCOPED_TRACE(name);
        std::ifstream in(DIR + name);
        ASSERT_TRUE(in) << name;
        std::string line, pattern;
        int compared = 0;
        bool in_block = false;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind("NOTE", 0) == 0)
                continue;
            if (line[0] == '{')
                in_block = true;
            if (line[0] == '}') {
                in_block = false;
                continue;
            }
            const std::vector<std::string> f = split_tabs(line);
            if (f.size() < 4)
                continue;
            std::string flags = f[0].substr(f[0].rfind(':') + 1);
            if (f[1] != "SAME")
                pattern = f[1];
            const std::string subject = f[2] == "NULL" ? "" : f[2];
            if (in_block || flags.find('E') == std::string::npos
                || flags.find_first_not_of("BE0123456789") != std::string::npos
                || !att_supported(pattern))
                continue;
            ++compared;
            const auto table = parse_att_result(f[3]);
            std::string actual;
            try {
                actual = show(engine_result(pattern, subject, table ? std::max<std::size_t>(table->size(), 1) : 1));
            } catch (const Orv::bad_regex &) {
                actual = "bad_regex";
            }
            const std::string expected = table ? show(engine_rules(*table, pattern, subject)) : "bad_regex";
            EXPECT_EQ(actual, expected) << pattern << " on \"" << subject << "\" (table " << f[3] << ")";
        }
        EXPECT_GT(compared, 20);
    }
}

// A Go string literal; nothing for an escape it does not know.
std::optional<std::string> unquote(const std::string &text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// An RE2 pattern in the engine's syntax where both read it alike: «(?:» is
// a group (only group 0 is compared), escapes of punctuation stay literal,
// and a doubled backslash in a set is one backslash. Nothing for flags,
// lazy bounds, class escapes, named classes and bytes beyond ASCII (which
// RE2 reads as UTF-8 characters).
std::optional<std::string> from_re2(const std::string &re2)
{
    std::string out;
    bool in_set = false;
    for (std::size_t i = 0; i < re2.size(); ++i) {
        const char c = re2[i];
        const char next = i + 1 < re2.size() ? re2[i + 1] : '\0';
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        if (in_set) {
            if (c == '\\' && next != '\\')
                return std::nullopt;
            if (c == '[' && next == ':')
                return std::nullopt;
            if (c == '\\')
                ++i;
            else if (c == ']')
                in_set = false;
            out += c;
            continue;
        }
        if (c == '\\') {
            if (std::isalnum(static_cast<unsigned char>(next)) || next == '\0')
                return std::nullopt;
            out += re2.substr(i++, 2);
        } else if (c == '(' && next == '?') {
            if (re2.compare(i, 3, "(?:") != 0)
                return std::nullopt;
            out += '(';
            i += 2;
        } else if ((c == '*' || c == '+' || c == '?') && next == '?') {
            return std::nullopt;
        } else if (c == '[') {
            in_set = true;
            out += c;
            if (next == '^')
                out += re2[++i];
            if (i + 1 < re2.size() && re2[i + 1] == ']')
                out += re2[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// "0-3 1-2" for a match, "-" for none: group 0 only.
std::vector<Span> parse_re2_result(const std::string &text)
{
    if (text == "-")
        return {};
    const std::size_t dash = text.find('-');
    return {{true, std::stoul(text.substr(0, dash)), std::stoul(text.substr(dash + 1))}};
}

// Each result line holds four results: full match, partial match, and the
// same two with longest-match semantics; the last is the engine's kind.
TEST(RegexConformance, Re2SearchTable)
{
    std::ifstream in(DIR + "re2-search.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> subjects;
    std::string line;
    enum { NONE, STRINGS, REGEXPS } section = NONE;
    std::optional<std::string> pattern;
    std::size_t result = 0;
    int compared = 0;
    while (std::getline(in, line)) {
        if (line == "strings") {
            section = STRINGS;
            subjects.clear();
            continue;
        }
        if (line == "regexps") {
            section = REGEXPS;
            continue;
        }
        if (section == STRINGS) {
            subjects.push_back(unquote(line).value_or("\x80"));
            continue;
        }
        if (section != REGEXPS)
            continue;
        if (line.front() == '"') {
            const std::optional<std::string> re2 = unquote(line);
            pattern = re2 ? from_re2(*re2) : std::nullopt;
            result = 0;
            continue;
        }
        const std::string subject = subjects.at(result++);
        const bool ascii = std::all_of(subject.begin(), subject.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // RE2's «.» stops at a line break; the engine's takes any byte.
        const bool any_over_line_break =
            pattern && pattern->find('.') != std::string::npos && subject.find('\n') != std::string::npos;
        if (!pattern || !ascii || any_over_line_break)
            continue;
        ++compared;
        const std::string table = line.substr(line.rfind(';') + 1);
        std::string actual;
        try {
            actual = show(engine_result(*pattern, subject, 1));
        } catch (const Orv::bad_regex &e) {
            actual = e.what();
        }
        const std::string expected = show(engine_rules(parse_re2_result(table.substr(0, table.find(' '))),
                                                       *pattern, subject));
        EXPECT_EQ(actual, expected) << *pattern << " on \"" << subject << "\" (table " << table << ")";
    }
    EXPECT_GT(compared, 500);
}

} // namespace
