#include "gl/programs/compiler/syntax/word.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <ostream>
#include <unordered_set>

namespace Orv::GL::ProgramSyntax {

namespace WordTexts {

constinit Text empty;
constinit Text fixed_texts[std::size(fixed_words)];

namespace {

// Builds the strings before any other static object is made, so that a
// Word made or read by one finds them.
struct BuildTexts {
    BuildTexts()
    {
        ::new (&empty.text) std::string();
        for (std::size_t i = 0; i < std::size(fixed_words); ++i)
            ::new (&fixed_texts[i].text) std::string(fixed_words[i]);
    }
};
__attribute__((init_priority(101))) const BuildTexts build_texts;

constexpr std::size_t fixed_count = std::size(fixed_words);

constexpr std::uint32_t hash(std::string_view text)
{
    std::uint32_t h = static_cast<std::uint32_t>(text.size());
    for (char c: text)
        h = h * 31 + static_cast<unsigned char>(c);
    return h;
}

// Open addressing over the fixed words: index + 1, 0 for a free slot.
constexpr std::size_t slot_count = 512;
static_assert(fixed_count < slot_count / 2 && fixed_count < 255);

constexpr std::array<std::uint8_t, slot_count> fixed_slots = [] {
    std::array<std::uint8_t, slot_count> slots{};
    for (std::size_t i = 0; i < fixed_count; ++i) {
        std::size_t slot = hash(fixed_words[i]) % slot_count;
        while (slots[slot])
            slot = (slot + 1) % slot_count;
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}();

const std::string *look_up_fixed(std::string_view text) noexcept
{
    for (std::size_t slot = hash(text) % slot_count; fixed_slots[slot]; slot = (slot + 1) % slot_count) {
        const std::size_t index = fixed_slots[slot] - 1;
        if (fixed_words[index] == text)
            return &fixed_texts[index].text;
    }
    return nullptr;
}

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};

// Node-based: an element never moves once inserted.
struct Others {
    std::mutex mutex;
    std::unordered_set<std::string, Hash, std::equal_to<>> texts;
};

Others &others()
{
    // Never destroyed, and reachable through this pointer to the end.
    static Others *const set = new Others;
    return *set;
}

} // namespace

const std::string *intern(std::string_view text)
{
    if (text.empty())
        return &empty.text;
    if (const std::string *known = look_up_fixed(text))
        return known;
    Others &set = others();
    const std::lock_guard<std::mutex> lock(set.mutex);
    auto found = set.texts.find(text);
    if (found == set.texts.end())
        found = set.texts.emplace(text).first;
    return &*found;
}

} // namespace WordTexts

std::ostream &operator<<(std::ostream &out, const Word &word)
{
    return out << word.str();
}

} // namespace Orv::GL::ProgramSyntax
