#pragma once
// A GLContext that cannot be made as asked. The text lists the options:
// "{ .alpha=false, .stencil=false, .doublebuffer=true, .multisample=0,
// .forward_compatible=false, .core_profile=true, .gl_version=3.2 }".

#include "graphics/gl_options.h"

#include <stdexcept>

namespace Orv::Graphics {

class unsupported_gl_mode: public std::runtime_error {
public:
    explicit unsupported_gl_mode(const GLOptions &options);
};

} // namespace Orv::Graphics
