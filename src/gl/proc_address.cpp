/*
 * Looks up OpenGL entry points by name through GLX.
 */
#include "gl/proc_address.h"

#include <GL/glx.h>

namespace Orv::GL {

ProcAddress get_proc_address(const std::string &name)
{
    return glXGetProcAddress(reinterpret_cast<const GLubyte *>(name.c_str()));
}

} // namespace Orv::GL
