/*
 * Parses a major.minor version text into two 16-bit numbers.
 */
#include "gl/version.h"

#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/string_utils.h"

namespace Orv::GL {

Version::Version(const std::string &text)
{
    const std::vector<std::string> fields = split(text, '.');
    if (fields.size() < 2)
        throw lexical_error(format("conversion of '%s' to version", text));
    // Only the first two fields are read; lexical_cast throws for a field that does not fit.
    major = lexical_cast<std::uint16_t>(fields[0]);
    minor = lexical_cast<std::uint16_t>(fields[1]);
}

} // namespace Orv::GL
