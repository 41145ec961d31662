#pragma once

#include <string>

namespace Orv::Debug {

// The readable form of a mangled type name, or the name unchanged when the
// runtime's demangler cannot parse it. Callers strip the leading '*' that
// std::type_info::name puts before some names.
std::string demangle(const std::string &name);

} // namespace Orv::Debug
