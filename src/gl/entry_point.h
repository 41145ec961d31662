#pragma once
// How an extension's test fills the entry-point pointers of one level.

#include "gl/proc_address.h"

#include <span>
#include <type_traits>

namespace Orv::GL {

// A function to fetch by name and the typed pointer it goes into; a null
// name means the level has no function for that pointer.
struct EntryPoint {
    const char *name;
    void (*store)(ProcAddress address);
};

template<auto &pointer>
void store(ProcAddress address)
{
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
}

// Fetches every function of the level and stores them all; when one has no
// name or the lookup gives null, stores nothing and returns false, so that
// the feature reads as missing rather than being called through null.
bool load_entry_points(std::span<const EntryPoint> level);

} // namespace Orv::GL
