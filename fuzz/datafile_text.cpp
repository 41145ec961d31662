// The data-file parser and loader on text as it comes: the text form, and
// whatever the first byte or its control statements switch to.

#include "datafile_driver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    OrvFuzz::parse_statements(text, size, false);
    OrvFuzz::parse_statements(text, size, true);
    OrvFuzz::load_shape(text, size, false);
    OrvFuzz::load_shape(text, size, true);
    return 0;
}
