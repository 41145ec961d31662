#pragma once

#include <string>
#include <typeinfo>

namespace Orv::Debug {

// The readable name of a type for messages ("Orv::GL::Mesh"): its mangled
// name without the leading '*' some names carry, demangled.
std::string type_name(const std::type_info &type);

} // namespace Orv::Debug
