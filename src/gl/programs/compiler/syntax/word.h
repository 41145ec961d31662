#pragma once
// A keyword, qualifier, type, operator or name as the syntax tree holds it:
// one pointer to an interned, immutable string. Nodes copy and compare
// these on every clone, so they are 8 bytes that never allocate; equal
// texts are the same string, compared by address.
//
// Reads like a const std::string. Assigning or constructing from a text
// interns it: the dialect's own words come from a fixed table without a
// lock; any other text (a name, or a struct name used as a type) is added
// once to a shared set under a mutex. Interned texts live until the process ends:
// they come from the programs' sources (identifiers) and from the stage
// prefixes put on their names, so the set is bounded by the programs
// built. Never intern text made afresh per compile (counters).

#include <compare>
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace Orv::GL::ProgramSyntax {

namespace WordTexts {

// Storage for one string that is never destroyed: a Word may be read while
// other statics are torn down. Built before any other static object
// (word.cpp), not here: not every compiler builds a std::string in a
// constant expression.
union Text {
    char none;
    std::string text;
    constexpr Text() noexcept: none() {}
    constexpr ~Text() {}
};

extern Text empty;

// The dialect's keywords, qualifiers, built-in types and operators: nearly
// every word a tree holds.
inline constexpr std::string_view fixed_words[] = {
    "in", "out", "inout", "uniform", "centroid", "sample", "smooth", "flat", "noperspective", "highp", "mediump",
    "lowp", "const", "break", "continue", "discard", "attribute", "varying", "void", "float", "int", "bool", "vec2",
    "vec3", "vec4", "ivec2", "ivec3", "ivec4", "bvec2", "bvec3", "bvec4", "mat2", "mat3", "mat4", "mat2x2", "mat2x3",
    "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3", "mat4x4", "sampler1D", "sampler2D", "sampler3D",
    "samplerCube", "sampler1DArray", "sampler2DArray", "sampler1DShadow", "sampler2DShadow", "[", "]", "(", ".",
    "++", "--", "+", "-", "~", "!", "*", "/", "%", "<<", ">>", "<", ">", "<=", ">=", "==", "!=", "&", "^", "|", "&&",
    "^^", "||", "?", ":", "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "^=", "|=", ","};

// Their strings, in the same order.
extern Text fixed_texts[std::size(fixed_words)];

consteval const std::string *find_fixed(std::string_view word)
{
    for (std::size_t i = 0; i < std::size(fixed_words); ++i) {
        if (fixed_words[i] == word)
            return &fixed_texts[i].text;
    }
    throw "not a fixed word";
}

// The one string that holds text; thread-safe.
const std::string *intern(std::string_view text);

} // namespace WordTexts

class Word {
public:
    constexpr Word() noexcept: text(&WordTexts::empty.text) {}
    Word(std::string_view word): text(WordTexts::intern(word)) {}
    Word(const std::string &word): Word(std::string_view(word)) {}
    Word(const char *word): Word(std::string_view(word)) {}

    // One of the fixed words, found at compile time.
    static consteval Word fixed(std::string_view word) { return Word(WordTexts::find_fixed(word)); }

    operator const std::string &() const noexcept { return *text; }
    operator std::string_view() const noexcept { return *text; }
    const std::string &str() const noexcept { return *text; }

    bool empty() const noexcept { return text->empty(); }
    std::size_t size() const noexcept { return text->size(); }
    const char *c_str() const noexcept { return text->c_str(); }
    const char *data() const noexcept { return text->data(); }
    char operator[](std::size_t i) const noexcept { return (*text)[i]; }
    char front() const noexcept { return text->front(); }
    char back() const noexcept { return text->back(); }
    std::string::const_iterator begin() const noexcept { return text->begin(); }
    std::string::const_iterator end() const noexcept { return text->end(); }
    void clear() noexcept { *this = Word(); }

    friend bool operator==(const Word &a, const Word &b) noexcept { return a.text == b.text; }
    friend bool operator==(const Word &a, std::string_view b) noexcept { return std::string_view(*a.text) == b; }
    friend bool operator==(const Word &a, const std::string &b) noexcept { return std::string_view(*a.text) == b; }
    // Length first: a literal's length is known, and most compared words
    // differ in it.
    friend bool operator==(const Word &a, const char *b) noexcept
    {
        const std::size_t length = std::char_traits<char>::length(b);
        return a.text->size() == length && std::memcmp(a.text->data(), b, length) == 0;
    }

    // By text, as std::string orders.
    friend std::strong_ordering operator<=>(const Word &a, const Word &b) noexcept
    {
        return std::string_view(*a.text) <=> std::string_view(*b.text);
    }
    friend std::strong_ordering operator<=>(const Word &a, std::string_view b) noexcept
    {
        return std::string_view(*a.text) <=> b;
    }
    friend std::strong_ordering operator<=>(const Word &a, const std::string &b) noexcept
    {
        return std::string_view(*a.text) <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const Word &a, const char *b) noexcept
    {
        return std::string_view(*a.text) <=> std::string_view(b);
    }

    friend std::string operator+(const Word &a, const Word &b) { return a.str() + b.str(); }
    friend std::string operator+(const std::string &a, const Word &b) { return a + b.str(); }
    friend std::string operator+(const char *a, const Word &b) { return a + b.str(); }
    friend std::string operator+(const Word &a, const std::string &b) { return a.str() + b; }
    friend std::string operator+(const Word &a, const char *b) { return a.str() + b; }

private:
    explicit constexpr Word(const std::string *text) noexcept: text(text) {}

    const std::string *text;
};

std::ostream &operator<<(std::ostream &out, const Word &word);

} // namespace Orv::GL::ProgramSyntax
