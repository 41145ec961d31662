#pragma once

#include <cstddef>

namespace Orv {

// Blocks of one small size for objects made and dropped in bulk, kept for
// reuse per thread: the data-file parsers make and drop one Variant store per
// statement argument, many more at a time than the C library's own
// per-thread cache keeps, which then falls back to its slow paths.
//
// A thread keeps at most max_cached free blocks and gives them back to the
// heap when it ends; a block may be released by any thread. Blocks come
// from ::operator new and are aligned as it aligns them.
class SmallBlockCache {
public:
    static constexpr std::size_t block_size = 48;
    static constexpr unsigned max_cached = 4096;

    static void *allocate();
    static void release(void *block) noexcept;
};

} // namespace Orv
