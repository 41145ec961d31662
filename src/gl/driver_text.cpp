/*
 * Reads the driver's version, name-list and renderer texts without calling OpenGL.
 */
#include "gl/driver_text.h"

#include "strings/string_utils.h"

#include <cstring>

namespace Orv::GL {

Version parse_driver_version(const std::string &text, const std::string &prefix)
{
    std::string rest = text.starts_with(prefix) ? text.substr(prefix.size()) : text;
    // With no blank, find gives npos, and substr then keeps the whole rest.
    return Version(rest.substr(0, rest.find(' ')));
}

std::vector<std::string> split_name_list(const std::string &text)
{
    return split(text, " \t\r\n");
}

bool has_broken_primitive_restart(const char *renderer)
{
    return renderer && (std::strstr(renderer, "Radeon") || std::strstr(renderer, "AMD"));
}

} // namespace Orv::GL
