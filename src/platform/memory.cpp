#include "platform/memory.h"

#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

namespace Orv::Platform {

namespace {

// Below this a few faults cost less than the calls.
constexpr std::size_t worthwhile = std::size_t(1) << 20;
constexpr std::uintptr_t huge_page = std::uintptr_t(1) << 21;

} // namespace

void prefault_block(void *block, std::size_t size) noexcept
{
    if (size < worthwhile)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = begin + size;
    // Only pages wholly inside the block: its neighbours are not ours.
    const std::uintptr_t huge_begin = (begin + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t huge_end = end & ~(huge_page - 1);
    if (huge_end > huge_begin)
        madvise(reinterpret_cast<void *>(huge_begin), huge_end - huge_begin, MADV_HUGEPAGE);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = end & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
}

void recycle_small_blocks() noexcept
{
#if defined(M_MXFAST)
    // The largest size the library accepts.
    static const bool done = mallopt(M_MXFAST, 80 * sizeof(std::size_t) / 4) != 0;
    (void)done;
#endif
}

} // namespace Orv::Platform
