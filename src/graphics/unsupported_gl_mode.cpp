/*
 * Builds the exception text from every GLOptions field in declaration order, ending with the
 * version as major.minor.
 */
#include "graphics/unsupported_gl_mode.h"

#include "strings/format.h"

namespace Orv::Graphics {

unsupported_gl_mode::unsupported_gl_mode(const GLOptions &o)
    : runtime_error(format("{ .alpha=%s, .stencil=%s, .doublebuffer=%s, .multisample=%d, "
                           ".forward_compatible=%s, .core_profile=%s, .gl_version=%d.%d }",
                           o.alpha, o.stencil, o.doublebuffer, o.multisample, o.forward_compatible,
                           o.core_profile, o.gl_version.major, o.gl_version.minor))
{
}

} // namespace Orv::Graphics
