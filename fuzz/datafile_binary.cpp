// The data-file parser on its binary form. The first byte of the input
// chooses the path, the rest follows the "__bin" line: odd, statements
// parsed whole; even, the loaders' direct load at every level.

#include "datafile_driver.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return -1;
    const std::string bytes = "__bin;\n" + std::string(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 1)
        OrvFuzz::parse_statements(bytes.data(), bytes.size(), true);
    else
        OrvFuzz::load_directly(bytes.data(), bytes.size());
    return 0;
}
