#include "platform/native_path.h"

namespace Orv::Platform {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool starts_with_drive(const std::string &path)
{
    if (path.size() < 2 || path[1] != ':')
        return false;
    char c = path[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter && (path.size() == 2 || is_separator(path[2]));
}

} // namespace

std::string native_path(const std::string &path)
{
    std::string native;
    std::string::size_type from = 0;
    if (starts_with_drive(path)) {
        native = "/";
        from = path.size() == 2 ? 2 : 3;
    }
    native.reserve(native.size() + path.size() - from);
    for (std::string::size_type i = from; i < path.size(); ++i)
        native += path[i] == '\\' ? '/' : path[i];
    return native;
}

} // namespace Orv::Platform
