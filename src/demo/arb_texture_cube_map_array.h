#pragma once
// The extension object "GL_ARB_texture_cube_map_array", which guards
// TextureCubeArray. It loads no entry points: cube-map arrays use the
// three-dimensional texture calls.

#include "gl/extension.h"

namespace Orv::GL {

extern Extension ARB_texture_cube_map_array;
// 0 when disabled (environment or driver workaround), 2 from GL 4.0, 1
// when the driver lists it below 4.0, else 0.
int init_ARB_texture_cube_map_array();

} // namespace Orv::GL
