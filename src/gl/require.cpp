/*
 * Throws unsupported_extension with the extension's name when its level is below 1; constructing
 * the object is the whole check.
 */
#include "gl/require.h"

#include "gl/exceptions.h"
#include "gl/extension.h"

namespace Orv::GL {

Require::Require(const Extension &extension)
{
    if (extension.get_level() < 1)
        throw unsupported_extension(extension.get_name());
}

} // namespace Orv::GL
