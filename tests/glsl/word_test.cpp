/*
 * Checks Word, a text type whose equal texts share one interned string, so identity can be tested
 * by comparing data() pointers. The tests cover the fixed word table and its lookup through
 * Word::fixed, and the empty Word. They also check that comparisons, ordering and conversions
 * answer exactly as std::string would, and that interning from several threads at once hands every
 * thread the same storage.
 */
#include "gl/programs/compiler/syntax/word.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using Orv::GL::ProgramSyntax::Word;
namespace WordTexts = Orv::GL::ProgramSyntax::WordTexts;

namespace {

// Equal texts are one string whichever way they arrive; the fixed table's
// lookup finds each of its own words, and texts outside it (short, long,
// near misses of fixed words) get a string of their own.
TEST(Word, InternsEqualTextsOnce)
{
    // Every fixed word is listed, so each one goes through the table lookup; the other texts probe
    // that lookup from outside.
    std::vector<std::string> texts;
    for (std::string_view fixed: WordTexts::fixed_words)
        texts.emplace_back(fixed);
    for (const char *other: {"Light", "in_position", "a_name_longer_than_fifteen_bytes", "ou", "outt", "<<<", "mat5",
                             "samplerCubeShadow", "=="})
        texts.push_back(other);

    for (const std::string &text: texts) {
        const Word word(text);
        EXPECT_EQ(word.str(), text);
        // The pointers are compared, not the contents: a Word built from a string_view and one
        // built from a C string must land on the very storage of the first.
        EXPECT_EQ(Word(std::string_view(text)).data(), word.data()) << text;
        EXPECT_EQ(Word(text.c_str()).data(), word.data()) << text;
        Word assigned;
        // Assigning from a std::string has to intern just as construction does.
        assigned = text;
        EXPECT_EQ(assigned, word) << text;
    }
    // Every ordered pair is checked in both directions. The expectation follows the texts and not
    // the indices, so a text listed twice still expects equality.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            EXPECT_EQ(Word(texts[i]) == Word(texts[j]), texts[i] == texts[j]) << texts[i] << " " << texts[j];
        }
    }
}

TEST(Word, FixedWordsAreTheInternedOnes)
{
    // Word::fixed must yield the same interned string that building a Word from that text at run
    // time finds.
    EXPECT_EQ(Word::fixed("in"), Word("in"));
    EXPECT_EQ(Word::fixed("sampler2DShadow").data(), Word(std::string("sampler2DShadow")).data());
    EXPECT_EQ(Word::fixed("<<="), Word(std::string_view("<<=")));
    // Fixed words that share a prefix stay distinct.
    EXPECT_NE(Word::fixed("in"), Word::fixed("inout"));
}

TEST(Word, EmptyWords)
{
    // A default-constructed Word must still give a usable C string and compare equal to Words
    // built from either empty text.
    const Word none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_STREQ(none.c_str(), "");
    EXPECT_EQ(none, Word(""));
    EXPECT_EQ(none, Word(std::string()));
    EXPECT_EQ(none, "");

    Word word = "flat";
    EXPECT_FALSE(word.empty());
    // clear() returns a Word to the default, empty state.
    word.clear();
    EXPECT_EQ(word, none);
}

// Reads like the std::string it stands for: the same answers to the same
// comparisons, in both operand orders, and the same order when sorted.
TEST(Word, ComparesAsItsText)
{
    // "in", "inout" and "int" exercise the prefix rule of lexicographic order: "in" < "inout" <
    // "int".
    const std::vector<std::string> texts = {"", "in", "inout", "int", "out", "a_name_longer_than_fifteen_bytes",
                                            "Light", "<=", "<<="};
    for (const std::string &a: texts) {
        const Word word(a);
        for (const std::string &b: texts) {
            const std::string_view view = b;
            EXPECT_EQ(word == b, a == b) << a << " " << b;
            EXPECT_EQ(b == word, a == b) << a << " " << b;
            EXPECT_EQ(word == view, a == b) << a << " " << b;
            EXPECT_EQ(word == b.c_str(), a == b) << a << " " << b;
            EXPECT_EQ(word != b.c_str(), a != b) << a << " " << b;
            EXPECT_EQ(b.c_str() != word, a != b) << a << " " << b;
            EXPECT_EQ(word < b, a < b) << a << " " << b;
            // With the operands swapped, the result must match b < a, not a < b.
            EXPECT_EQ(b < word, b < a) << a << " " << b;
            EXPECT_EQ(word < view, a < b) << a << " " << b;
            EXPECT_EQ(word < b.c_str(), a < b) << a << " " << b;
            EXPECT_EQ(word < Word(b), a < b) << a << " " << b;
        }
    }

    // The Words are built implicitly from the strings; after both are sorted, std::equal compares
    // each Word with its std::string.
    std::vector<Word> words(texts.begin(), texts.end());
    std::vector<std::string> sorted = texts;
    std::sort(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::equal(words.begin(), words.end(), sorted.begin(), sorted.end()));
}

TEST(Word, ConvertsToItsText)
{
    const Word word = "noperspective";
    // Binding to const std::string & and initialising a string_view both need Word to convert to
    // its text.
    const std::string &text = word;
    const std::string_view view = word;
    EXPECT_EQ(text, "noperspective");
    EXPECT_EQ(view, "noperspective");
    // "noperspective" has 13 characters, and index 2 is 'p'.
    EXPECT_EQ(word.size(), 13u);
    EXPECT_EQ(word[2], 'p');
    EXPECT_EQ(word.front(), 'n');
    EXPECT_EQ(word.back(), 'e');
    EXPECT_EQ(std::string(word.begin(), word.end()), "noperspective");
    // Word mixes with a const char* and with std::string on either side of +, and the results
    // chain left to right.
    EXPECT_EQ("<" + word + std::string(">") + Word(")") + word, "<noperspective>)noperspective");
    std::ostringstream out;
    // A streamed empty Word adds nothing, so the output is just the two non-empty texts.
    out << word << Word() << Word("?");
    EXPECT_EQ(out.str(), "noperspective?");
}

// Threads interning the same new texts at once all get the same strings
// (run under ThreadSanitizer too).
TEST(Word, InternsAcrossThreads)
{
    std::vector<std::string> texts;
    // The 200 numbered texts are new to the table, so the first thread to reach each one inserts
    // it.
    for (int i = 0; i < 200; ++i)
        texts.push_back("threaded_type_" + std::to_string(i));
    texts.push_back("vec3");
    texts.push_back("+=");

    constexpr int thread_count = 4;
    std::vector<std::vector<const char *>> seen(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        // Each thread writes only its own vector in seen; the interning table is the only state
        // they share.
        threads.emplace_back([&texts, &result = seen[t], t] {
            // Each thread in its own order, so that first insertions race.
            for (std::size_t i = 0; i < texts.size(); ++i)
                result.push_back(Word(texts[(i * (2 * t + 1)) % texts.size()]).data());
        });
    }
    for (std::thread &thread: threads)
        thread.join();

    for (int t = 0; t < thread_count; ++t) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string &text = texts[(i * (2 * t + 1)) % texts.size()];
            // Re-interning after the joins must return the pointer every thread saw, and that
            // pointer must still read as the text.
            EXPECT_EQ(seen[t][i], Word(text).data()) << text;
            EXPECT_EQ(std::string_view(seen[t][i]), text);
        }
    }
}

} // namespace
