#pragma once
// The name of a render pass as a 32-bit FNV-1a hash, so that passes compare
// and sort as integers. The name itself is not kept; names whose hashes
// collide are the same tag. The empty name, a null pointer and the default
// constructor give 0.

#include <cstdint>
#include <string>

namespace Orv {
class LexicalConverter;
}

namespace Orv::GL {

struct Tag {
    std::uint32_t id = 0;

    Tag() = default;
    // Hashes up to the terminating zero.
    Tag(const char *name);
    // Hashes every byte, embedded zeros included.
    Tag(const std::string &name);

    friend bool operator==(const Tag &a, const Tag &b) { return a.id == b.id; }
    friend auto operator<=>(const Tag &a, const Tag &b) { return a.id <=> b.id; }
};

// A tag has no text: it writes as "", so that a key_error on one reads
// "Orv::GL::Tag()".
void operator<<(LexicalConverter &c, const Tag &tag);

} // namespace Orv::GL
