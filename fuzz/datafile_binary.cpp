// The data-file parser and loader on the binary form. The first byte of
// the input chooses the path, the rest follows the "__bin" line: bit 0
// set, statements parsed whole; clear, the test loader's direct load, strict
// with bit 1.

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
        OrvFuzz::load_shape(bytes.data(), bytes.size(), data[0] & 2);
    return 0;
}
