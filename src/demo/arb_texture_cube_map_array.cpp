#include "demo/arb_texture_cube_map_array.h"

#include "gl/support.h"

namespace Orv::GL {

int init_ARB_texture_cube_map_array()
{
    if (is_disabled("GL_ARB_texture_cube_map_array"))
        return 0;
    if (is_supported(Version(4, 0)))
        return 2;
    if (is_supported("GL_ARB_texture_cube_map_array"))
        return 1;
    return 0;
}

// Constant-initialised, so it exists before any other static initialiser
// of the program can ask for it.
constinit Extension ARB_texture_cube_map_array("GL_ARB_texture_cube_map_array", init_ARB_texture_cube_map_array);

} // namespace Orv::GL
