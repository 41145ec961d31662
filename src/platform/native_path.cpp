/*
 * Converts an engine path: backslashes become slashes first, so «C:\x» is read as «C:/x» before
 * its drive prefix is dropped.
 */
#include "platform/native_path.h"

#include <algorithm>

namespace Orv::Platform {

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string native_path(const std::string &path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    // «C:a» and «CC:/x» do not match and are left as they are.
    if (native.size() >= 2 && is_letter(native[0]) && native[1] == ':'
        && (native.size() == 2 || native[2] == '/')) {
        native.erase(0, 2);
        if (native.empty())
            native = "/";
    }
    return native;
}

} // namespace Orv::Platform
