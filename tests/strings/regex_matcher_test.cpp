#include "support/thrown.h"
#include "strings/regex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orv::RegMatch;
using Orv::Regex;

// "(b,e)" per group, "(?,?)" for a group that did not take part, "NOMATCH"
// for an empty result; every text is checked against its positions.
std::string describe(const RegMatch &m, const std::string &subject)
{
    if (!m)
        return "NOMATCH";
    std::string out;
    for (std::uint32_t g = 0; g < m.size(); ++g) {
        const RegMatch::Group &r = m.group(g);
        if (!r.match) {
            EXPECT_EQ(r.str, "");
            out += "(?,?)";
            continue;
        }
        EXPECT_EQ(r.length, r.end - r.begin);
        EXPECT_EQ(r.str, subject.substr(r.begin, r.length));
        out += "(" + std::to_string(r.begin) + "," + std::to_string(r.end) + ")";
    }
    return out;
}

std::string match(const std::string &pattern, const std::string &subject)
{
    return describe(Regex(pattern).match(subject), subject);
}

struct Case {
    std::string pattern;
    std::string subject;
    const char *expected;
};

TEST(RegexMatch, LeftmostLongest)
{
    const Case cases[] = {
        {"b+", "abbbc", "(1,4)"},
        {"a|ab", "ab", "(0,2)"},
        {"ab|a", "xabc", "(1,3)"},
        {"a{2,3}", "aaaa", "(0,3)"},
        {"a*", "baa", "(0,0)"},
        {"x*", "aaa", "(0,0)"},
        {"", "abc", "(0,0)"},
        {"a+b+c", "aabbabc", "(4,7)"},
        {"aba|bab", "baaabbbaba", "(6,9)"},
        {"[A-Za-z_][A-Za-z0-9_]*", "  vec4 colour;", "(2,6)"},
        {"a.c", "abc axc", "(0,3)"},
        {"\\.", "a.b", "(1,2)"},
        {"\\n", "\nn", "(1,2)"},
        {"]", "a]", "(1,2)"},
        {"[]a]+", "x]a]", "(1,4)"},
        {"[^]a]", "]ab", "(2,3)"},
        {"[a-]+", "--a", "(0,3)"},
        {"[a-c-e]+", "xabcdef", "(1,6)"},
        {"[[:alpha:]]", "a]", "(0,2)"},
        {"[[:alpha:]]", "a", "NOMATCH"},
        {"a{0}b", "ab", "(1,2)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected) << c.pattern << " on " << c.subject;
}

TEST(RegexMatch, Anchors)
{
    const Case cases[] = {
        {"$", "abc", "NOMATCH"},
        {"c$", "abc", "(2,3)"},
        {"^b", "ab", "NOMATCH"},
        {"^a", "aa", "(0,1)"},
        {"a$", "aa", "(1,2)"},
        {"a^b", "ab", "NOMATCH"},
        {"a$b", "ab", "NOMATCH"},
        {"(^a|b)+", "bab", "(0,1)(0,1)"},
        {"(^a|b)+", "abab", "(0,2)(0,1)"},
        {"a|b$", "xb", "(1,2)"},
        {"^*a", "ba", "(1,2)"},
        {"^$", "a", "NOMATCH"},
        {"a*$", "baa", "(1,3)"},
        {"^([0-9]+)x([0-9]+)$", "1920x1080", "(0,9)(0,4)(5,9)"},
        {"^([0-9]+)x([0-9]+)$", "1920x", "NOMATCH"},
        {"^([0-9]+)x([0-9]+)$", "x1920x1080", "NOMATCH"},
        {"^([0-9]+)x([0-9]+)$", "1920x1080 ", "NOMATCH"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected) << c.pattern << " on " << c.subject;
}

TEST(RegexMatch, EmptySubjectNeverMatches)
{
    for (const char *pattern: {"", "a*", "^", "$", "^$", "()", "(a*)*"})
        EXPECT_FALSE(Regex(pattern).match("")) << pattern;
}

TEST(RegexMatch, Groups)
{
    const Case cases[] = {
        // A group in a repetition keeps its first completed pass.
        {"(a|b)*", "ab", "(0,2)(0,1)"},
        {"(a|b)*c", "abc", "(0,3)(0,1)"},
        {"(a){2}", "aa", "(0,2)(0,1)"},
        {"(a)|b", "b", "(0,1)(?,?)"},
        {"(a)(b)?", "a", "(0,1)(0,1)(?,?)"},
        {"(a)(b(d))", "abd", "(0,3)(0,1)(1,3)(2,3)"},
        // A group that takes part beats one that does not.
        {"(a)?a?", "a", "(0,1)(0,1)"},
        // Ties: the earlier begin, then the later end, group by group.
        {"(a*)(a|aa)", "aaaa", "(0,4)(0,3)(3,4)"},
        {"(a|ab)(c|bcd)(d*)", "abcd", "(0,4)(0,2)(2,3)(3,4)"},
        {"(ab|a)(bc|c)", "abc", "(0,3)(0,2)(2,3)"},
        {"x(a|ab)(b*)y", "xaby", "(0,4)(1,3)(3,3)"},
        {"(.*)c(.*)", "abcde", "(0,5)(0,2)(3,5)"},
        {"((a)|b)*", "ba", "(0,2)(0,1)(1,2)"},
        {"()", "x", "(0,0)(0,0)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected) << c.pattern << " on " << c.subject;
}

TEST(RegexMatch, HighBytesMatchThemselves)
{
    const Case cases[] = {
        {"\xC3\xA9", "caf\xC3\xA9", "(3,5)"},
        {"[^x]", "\xE9", "(0,1)"},
        {"[^a]", "a", "NOMATCH"},
        {"[^a]", "ab", "(1,2)"},
        {"[\xE0-\xEF]+", "a\xE9\xEA\xF0", "(1,3)"},
        {"[\xE9\xFF]+", "\xFF\xE9\xFE", "(0,2)"},
        {"[a\x80-\xFF]+", "\x7F\x80" "a\xFF", "(1,4)"},
        {".", "\xFF", "(0,1)"},
        {"\xFF*", "\xFF\xFF", "(0,2)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected) << c.pattern;
}

// Repetitions whose body can match empty come back to their loop without
// consuming; the matcher must end with the best of all those paths.
TEST(RegexMatch, EmptyLoopsEnd)
{
    const Case cases[] = {
        {"(a*)*", "b", "(0,0)(0,0)"},
        {"(a*)*", "aab", "(0,2)(0,2)"},
        {"(a*)+", "b", "(0,0)(0,0)"},
        {"()+", "x", "(0,0)(0,0)"},
        {"()*", "x", "(0,0)(0,0)"},
        {"(a|)*", "aab", "(0,2)(0,1)"},
        {"(|a)+", "aa", "(0,2)(0,1)"},
        {"^*", "a", "(0,0)"},
        {"(^)*", "a", "(0,0)(0,0)"},
        {"($)*x", "ax", "(1,2)(?,?)"},
        {"(a*|b)*", "bab", "(0,3)(0,1)"},
        {"((a*)|(b*))*", "c", "(0,0)(0,0)(0,0)(0,0)"},
        {"(a*)*(x)", "ax", "(0,2)(0,1)(1,2)"},
        {"(a*){2}(x)", "x", "(0,1)(0,0)(0,1)"},
        {"(()|a)+b", "aab", "(0,3)(0,1)(1,1)"},
        {"((a*)*)*", "aa", "(0,2)(0,2)(0,2)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected) << c.pattern << " on " << c.subject;
}

// Paths that never merge would fork without end; these must finish at once.
TEST(RegexMatch, ManyPathsStayCheap)
{
    const std::string as(2000, 'a');
    EXPECT_EQ(match("(a|a)*", as), "(0,2000)(0,1)");
    EXPECT_EQ(match("(a|aa)*b", as + "b"), "(0,2001)(0,2)");
    EXPECT_EQ(match("a*a*a*a*a*b", as + "b"), "(0,2001)");
    EXPECT_EQ(match("(a?){30}a{30}", std::string(30, 'a')), "(0,30)(0,0)");
    // Passes that end anywhere give records of their own at every byte.
    EXPECT_EQ(match("(a*)*", as), "(0,2000)(0,2000)");
    EXPECT_EQ(match("((a*)*b?)*", as), "(0,2000)(0,2000)(0,2000)");
    EXPECT_EQ(match("((a|aa)+)+b", as + "b"), "(0,2001)(0,2000)(0,2)");
    // Found by fuzzing: three groups that each end anywhere, also where no
    // match is found from any start.
    const std::string xs(300, 'x');
    EXPECT_EQ(match("((.*)|(.))*a", xs + "a"), "(0,301)(0,300)(0,300)(?,?)");
    EXPECT_EQ(match("((.*)|(.))*a", xs), "NOMATCH");
    // Found by fuzzing: a group left open around a loop, begun at every
    // even offset.
    EXPECT_EQ(match("(..)*(.*$)b", xs), "NOMATCH");
    EXPECT_EQ(match("(..)*(.*)b", xs + "b"), "(0,301)(0,2)(2,300)");
    // Found by fuzzing: paths that meet again after every copy of a group.
    EXPECT_EQ(match("(||ab\\bcd){9316}(d*)ab", "abcd"), "(0,2)(0,0)(0,0)");
    EXPECT_EQ(match("(|){9000}x", "aaax"), "(3,4)(3,3)");
}

// Every start offset is tried in the same pass; the first that matches
// wins over longer matches from later ones, and later starts that meet an
// earlier one's path give way to it.
TEST(RegexMatch, StartsRankByOffset)
{
    const std::string as(100000, 'a');
    const Case cases[] = {
        {"ab|b*c", "abbbc", "(0,2)"},
        {"b*c|ab", "abbbc", "(0,2)"},
        {"a|bcd", "xbcda", "(1,4)"},
        {"(a*)b", "caaab", "(1,5)(1,4)"},
        {"(b|ab)(c*)", "abcc", "(0,4)(0,2)(2,4)"},
        {"x(a*)(a*)y|a+y", "aaxaay", "(2,6)(3,5)(5,5)"},
        {"a*b", as, "NOMATCH"},
        {"a*b", as + "b", "(0,100001)"},
        {"(a|aa)*c", "b" + as + "c", "(1,100002)(1,3)"},
        {"uniform ([a-z]+)", as + " uniform vec3;", "(100001,100012)(100009,100012)"},
        {"[0-9]+x", as + "12x", "(100000,100003)"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(match(c.pattern, c.subject), c.expected)
            << c.pattern << " on " << c.subject.substr(0, 20);
}

TEST(RegexMatch, GroupAccess)
{
    const RegMatch m = Regex("(a)(b)?").match("a");
    ASSERT_TRUE(m);
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m.group(1).str, "a");
    EXPECT_FALSE(m.group(2).match);
    EXPECT_EQ(Orv::Testing::thrown_text<std::out_of_range>([&m] { m.group(3); }),
              "RegMatch::group");
    const RegMatch none = Regex("x").match("a");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_THROW(none.group(0), std::out_of_range);
    EXPECT_FALSE(RegMatch());
}

TEST(RegexMatch, CodeNotFromTheCompiler)
{
    auto run = [](const std::string &code, int n_groups, const std::string &subject) {
        Regex r("");
        r.code = code;
        r.n_groups = n_groups;
        try {
            return describe(r.match(subject), subject);
        } catch (const std::logic_error &e) {
            return std::string(e.what());
        }
    };
    const std::string invalid = "invalid instruction in regex bytecode";
    const std::string gb0("\x03\x00\x00", 3), ge0("\x04\x00\x00", 3);
    EXPECT_EQ(run(gb0 + std::string(1, '\0') + ge0, 1, "a"), invalid);
    EXPECT_EQ(run(gb0 + "\x0c" + ge0, 1, "a"), invalid);
    EXPECT_EQ(run(gb0 + std::string("\x0a\x00", 2), 1, "a"), invalid); // mask cut short
    EXPECT_EQ(run(gb0 + std::string("\x04\x01\x00", 3), 1, "a"), invalid); // no group 1
    EXPECT_EQ(run(gb0 + ge0, 0, "a"), invalid);
    EXPECT_EQ(run(gb0 + std::string("\x01\x04\x00", 3) + ge0, 1, "a"), invalid); // past the end
    EXPECT_EQ(run(gb0 + "\x02\xf0\xff" + ge0, 1, "a"), invalid); // before the start
    // Only what a thread reaches is read: an invalid byte jumped over is no
    // fault, and a jump into an operand reads the bytes there as code.
    const std::string jump_one("\x01\x01\x00", 3);
    EXPECT_EQ(run(gb0 + jump_one + std::string(1, '\0') + ge0, 1, "a"), "(0,0)");
    EXPECT_EQ(run(gb0 + jump_one + "\x09\x08\x61" + ge0, 1, "Aa"), "(1,2)"); // 'a', not 08-61
    // A jump to itself ends like any other loop that consumes nothing.
    EXPECT_EQ(run(gb0 + "\x01\xfd\xff" + ge0, 1, "a"), "NOMATCH");
    EXPECT_EQ(run(gb0 + "\x02\xfd\xff" + ge0, 1, "a"), "(0,0)");
    // Negation applies to the next test only, and to the anchors.
    EXPECT_EQ(run(gb0 + "\x05\x06\x08\x61" + ge0, 1, "aa"), "(1,2)");
    EXPECT_EQ(run(gb0 + "\x05\x0b" + ge0, 1, "a"), "NOMATCH");
    // Invalid code counts only where a start no later than the first
    // matching one reaches it: "xa" matches from 1 but faults from 0, "ab"
    // matches from 0 and faults only from 1.
    const std::string x_a_fault = gb0 + std::string("\x02\x05\x00\x08x\x08" "a\x00\x08" "a", 10) + ge0;
    EXPECT_EQ(run(x_a_fault, 1, "xa"), invalid);
    EXPECT_EQ(run(x_a_fault, 1, "ya"), "(1,2)");
    const std::string ab_or_b_fault =
        gb0 + std::string("\x02\x07\x00\x08" "a\x08" "b\x01\x03\x00\x08" "b\x00", 13) + ge0;
    EXPECT_EQ(run(ab_or_b_fault, 1, "ab"), "(0,2)");
    EXPECT_EQ(run(ab_or_b_fault, 1, "bb"), invalid);
}

TEST(RegexMatch, FieldsReplacedAfterConstruction)
{
    Regex r("(a)");
    const Regex other("(b)(c)");
    r.code = other.code;
    r.n_groups = other.n_groups;
    EXPECT_EQ(describe(r.match("xbc"), "xbc"), "(1,3)(1,2)(2,3)");
    const Regex copy = r;
    EXPECT_EQ(describe(copy.match("bc"), "bc"), "(0,2)(0,1)(1,2)");
    r = Regex("a+");
    EXPECT_EQ(describe(r.match("baa"), "baa"), "(1,3)");
}

// The matcher against the plain reading of its rules: every path is its own
// thread with its own copy of the records, threads are never merged, and a
// thread may go round a loop without consuming at most a few times per byte
// (enough to reach every record the endless loop could give).
class Model {
public:
    Model(const Regex &re, const std::string &subject): re(re), subject(subject) {}

    // False when the paths grew beyond a limit; the result is then unknown.
    bool match(std::string &result)
    {
        std::vector<RegMatch::Group> best(re.n_groups);
        for (std::size_t s = 0; s < subject.size(); ++s) {
            bool found = false;
            if (!run(s, best, found))
                return false;
            if (found) {
                result.clear();
                for (const RegMatch::Group &g: best)
                    result += g.match ? "(" + std::to_string(g.begin) + "," + std::to_string(g.end) + ")"
                                      : "(?,?)";
                return true;
            }
        }
        result = "NOMATCH";
        return true;
    }

private:
    struct Thread {
        std::size_t pc;
        std::vector<RegMatch::Group> records;
        int loops; // jumps backwards in this step
    };

    static bool better(const std::vector<RegMatch::Group> &a, const std::vector<RegMatch::Group> &b)
    {
        for (std::size_t g = 0; g < a.size(); ++g) {
            if (a[g].match != b[g].match)
                return a[g].match;
            if (!a[g].match)
                continue;
            if (a[g].begin != b[g].begin)
                return a[g].begin < b[g].begin;
            if (a[g].end != b[g].end)
                return a[g].end > b[g].end;
        }
        return false;
    }

    bool run(std::size_t start, std::vector<RegMatch::Group> &best, bool &found)
    {
        const std::string &code = re.code;
        auto byte = [&code](std::size_t i) { return static_cast<unsigned char>(code[i]); };
        std::vector<Thread> threads{{0, std::vector<RegMatch::Group>(re.n_groups), 0}};
        for (std::size_t p = start;; ++p) {
            const int input = p < subject.size() ? static_cast<unsigned char>(subject[p]) : 256;
            std::vector<Thread> parked;
            for (std::size_t i = 0; i < threads.size(); ++i) {
                if (threads.size() > 20000)
                    return false;
                Thread t = threads[i];
                bool negate = false;
                while (t.pc < code.size()) {
                    const unsigned op = byte(t.pc);
                    const int offset = static_cast<std::int16_t>(byte(t.pc + 1) | byte(t.pc + 2) << 8);
                    const std::size_t target = t.pc + 3 + offset;
                    bool pass = false;
                    std::size_t next = t.pc + 1;
                    if (op == Regex::JUMP) {
                        t.pc = target;
                        continue;
                    }
                    if (op == Regex::ND_JUMP) {
                        if (offset >= 0 || t.loops < LOOPS)
                            threads.push_back({target, t.records, t.loops + (offset < 0)});
                        t.pc += 3;
                        continue;
                    }
                    if (op == Regex::GROUP_BEGIN || op == Regex::GROUP_END) {
                        RegMatch::Group &g = t.records[offset];
                        if (!g.match && op == Regex::GROUP_BEGIN)
                            g.begin = p;
                        if (!g.match && op == Regex::GROUP_END) {
                            g.match = true;
                            g.end = p;
                            if (offset == 0) {
                                found = true;
                                if (better(t.records, best))
                                    best = t.records;
                            }
                        }
                        t.pc += 3;
                        continue;
                    }
                    if (op == Regex::NEGATE) {
                        negate = true;
                        t.pc += 1;
                        continue;
                    }
                    if (op == Regex::MATCH_BEGIN || op == Regex::MATCH_END) {
                        if ((op == Regex::MATCH_BEGIN ? p == 0 : p == subject.size()) == negate)
                            break;
                        negate = false;
                        t.pc += 1;
                        continue;
                    }
                    if (op == Regex::MATCH_CHAR) {
                        pass = input == byte(t.pc + 1);
                        next = t.pc + 2;
                    } else if (op == Regex::MATCH_RANGE) {
                        pass = byte(t.pc + 1) <= input && input <= byte(t.pc + 2);
                        next = t.pc + 3;
                    } else if (op == Regex::MATCH_MASK) {
                        pass = input < 256 && (byte(t.pc + 1 + input / 8) >> (input % 8)) & 1;
                        next = t.pc + 33;
                    } else {
                        pass = true;
                    }
                    if (pass != negate) {
                        t.pc = next;
                        t.loops = 0;
                        parked.push_back(t);
                    }
                    break;
                }
            }
            threads = parked;
            if (p == subject.size() || threads.empty())
                return true;
        }
    }

    static constexpr int LOOPS = 4;
    const Regex &re;
    const std::string &subject;
};

// Random patterns over a small alphabet, kept small enough for the model.
class PatternMaker {
public:
    explicit PatternMaker(unsigned seed): random(seed) {}

    std::string pattern() { return alternatives(0); }

    std::string subject()
    {
        std::string s;
        for (int n = pick(7); n > 0; --n)
            s += "abc"[pick(3)];
        return s;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string alternatives(int depth)
    {
        std::string s = sequence(depth);
        while (pick(4) == 0)
            s += "|" + sequence(depth);
        return s;
    }

    std::string sequence(int depth)
    {
        std::string s;
        for (int n = pick(4); n > 0; --n)
            s += atom(depth) + bound();
        return s;
    }

    std::string atom(int depth)
    {
        static const char *const atoms[] = {"a", "b", "a", "b", ".", "[ab]", "[^a]", "^", "$", "\\c"};
        if (depth < 2 && pick(4) == 0)
            return "(" + alternatives(depth + 1) + ")";
        return atoms[pick(10)];
    }

    std::string bound()
    {
        static const char *const bounds[] = {"", "", "", "*", "+", "?", "{2}", "{0,2}", "{1,}", "{,1}"};
        return bounds[pick(10)];
    }

    std::mt19937 random;
};

TEST(RegexMatch, AgreesWithThePlainModel)
{
    PatternMaker maker(20240611);
    int compared = 0, unknown = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string pattern = maker.pattern();
        const Regex re(pattern);
        for (int j = 0; j < 4; ++j) {
            const std::string subject = maker.subject();
            std::string expected;
            if (!Model(re, subject).match(expected)) {
                ++unknown;
                continue;
            }
            ++compared;
            EXPECT_EQ(describe(re.match(subject), subject), expected)
                << pattern << " on " << subject;
        }
    }
    EXPECT_GT(compared, 5000);
    EXPECT_LT(unknown, compared / 20);
}

// Code whose starts never have two ways on runs each start as one thread,
// and leaves long runs of failing starts to the general matcher; more than
// 16 groups always take the general matcher. Widening the group count adds
// groups that never take part, so the records of the others must agree,
// also on subjects long enough for the hand-over.
TEST(RegexMatch, OneThreadStartsAgreeWithTheGeneralMatcher)
{
    PatternMaker maker(20261214);
    std::mt19937 random(7);
    auto long_subject = [&random] {
        std::string s(std::uniform_int_distribution<int>(250, 400)(random), 'a');
        for (char &c: s)
            if (random() % 8 == 0)
                c = "bc"[random() % 2];
        return s;
    };
    const std::string as(300, 'a');
    const std::vector<std::string> fixed = {"a*b", "(a*)b", "a{0,40}b", "(a|b)*c", "a*b|c", "(a+)(b|$)"};
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string pattern = i < static_cast<int>(fixed.size()) ? fixed[i] : maker.pattern();
        const Regex re(pattern);
        Regex wide = re;
        wide.n_groups = 17;
        for (const std::string &subject: {maker.subject(), long_subject(), as, as + "b", as + "c" + as}) {
            const RegMatch one = re.match(subject), general = wide.match(subject);
            ASSERT_EQ(static_cast<bool>(one), static_cast<bool>(general)) << pattern << " on " << subject;
            if (!one)
                continue;
            ++compared;
            for (std::uint32_t g = 0; g < one.size(); ++g) {
                const RegMatch::Group &a = one.group(g), &b = general.group(g);
                EXPECT_TRUE(a.match == b.match && a.begin == b.begin && a.end == b.end)
                    << pattern << " on " << subject.substr(0, 40) << " group " << g;
            }
        }
    }
    EXPECT_GT(compared, 800);
}

} // namespace
