/*
 * Fills one level's function pointers from the driver: either all of them or none.
 */
#include "gl/entry_point.h"

#include <vector>

namespace Orv::GL {

bool load_entry_points(std::span<const EntryPoint> level)
{
    // Every address is fetched before any is stored, so a failure partway through leaves every
    // pointer as it was.
    std::vector<ProcAddress> fetched;
    fetched.reserve(level.size());
    for (const EntryPoint &entry: level) {
        ProcAddress address = entry.name ? get_proc_address(entry.name) : nullptr;
        if (!address)
            return false;
        fetched.push_back(address);
    }
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i].store(fetched[i]);
    return true;
}

} // namespace Orv::GL
