/*
 * Builds the error text of a malformed regular expression: the reason, a line break, then a window
 * of the pattern with a caret under the offending byte.
 */
#include "strings/bad_regex.h"

#include <cstddef>

namespace Orv {

namespace {

constexpr std::size_t EXCERPT_SIZE = 60;
// Up to this many bytes stay visible before the fault, so the caret never sits further right than
// column 40.
constexpr std::size_t EXCERPT_LEAD = 40; // bytes shown before a later fault

} // namespace

bad_regex::bad_regex(const std::string &reason, const std::string &pattern,
                     std::string::const_iterator position)
    : std::logic_error(reason + "\n" + make_excerpt(pattern, position))
{
}

std::string bad_regex::make_excerpt(const std::string &pattern,
                                    std::string::const_iterator position)
{
    // position must point into pattern or at its end, or the offset is meaningless.
    const std::size_t offset = static_cast<std::size_t>(position - pattern.begin());
    // Example: a fault at offset 50 gives first = 10, so bytes 10 to 69 are shown and 40 spaces
    // precede the caret; at offset 5, first = 0 and 5 spaces precede it.
    const std::size_t first = offset <= EXCERPT_LEAD ? 0 : offset - EXCERPT_LEAD;
    return pattern.substr(first, EXCERPT_SIZE) + "\n" + std::string(offset - first, ' ') + "^";
}

} // namespace Orv
