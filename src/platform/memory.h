#pragma once
// Hints to the kernel about large blocks of memory.

#include <cstddef>

namespace Orv::Platform {

// Maps in at once the whole pages inside a block about to be written in full,
// in large pages where the kernel allows, instead of taking one page fault per
// 4 KiB as the writes arrive (each fault is a trip through the kernel, and
// under a hypervisor a costly one). The block's content is kept. Best effort:
// does nothing for blocks under a few pages, and ignores a kernel that
// refuses.
void prefault_block(void *block, std::size_t size) noexcept;

} // namespace Orv::Platform
