/*
 * Readable type names: drops one leading '*' from the mangled name, then demangles it.
 */
#include "core/type_name.h"

#include "core/demangle.h"

namespace Orv::Debug {

std::string type_name(const std::type_info &type)
{
    const char *name = type.name();
    if (*name == '*')
        ++name;
    return demangle(name);
}

} // namespace Orv::Debug
