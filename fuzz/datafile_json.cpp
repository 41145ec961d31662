// The data-file parser and loader on the JSON form: inputs that do not open
// with an array or an object belong to the text target and are left out.

#include "datafile_driver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || (data[0] != '[' && data[0] != '{'))
        return -1;
    const char *text = reinterpret_cast<const char *>(data);
    OrvFuzz::parse_statements(text, size, false);
    OrvFuzz::load_shape(text, size, false);
    OrvFuzz::load_shape(text, size, true);
    return 0;
}
