#pragma once
// Hints to the kernel and the C library about how memory is used.

#include <cstddef>

namespace Orv::Platform {

// Maps in at once the whole pages inside a block about to be written in full,
// in large pages where the kernel allows, instead of taking one page fault per
// 4 KiB as the writes arrive (each fault is a trip through the kernel, and
// under a hypervisor a costly one). The block's content is kept. Best effort:
// does nothing for blocks under a few pages, and ignores a kernel that
// refuses.
void prefault_block(void *block, std::size_t size) noexcept;

// Lets the C library recycle blocks of up to 160 bytes (a parsed statement's
// list node among them) through its quick per-size lists, which are never
// merged on release, instead of splitting and merging them in its general
// bins each time: a tree of statements is made and dropped in bulk. Process
// wide, done once; nothing where the library has no such setting.
void recycle_small_blocks() noexcept;

} // namespace Orv::Platform
