// glinfo: what the engine finds in this machine's OpenGL. Opens a window
// with the context the demo asks for (3.2, core profile; with "legacy-gl" a
// compatibility context of no particular version) and prints the version,
// shading-language version and profile, and the support level of every
// extension object. ORVGL_FORCE_VERSION, ORVGL_FORCE_GLSL_VERSION and
// ORVGL_DISABLE_EXTENSIONS act as they do in any program of the engine.
//
//   glinfo [legacy-gl]

#include "gl/engine_extensions.h"
#include "gl/support.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/window.h"
#include "io/console.h"
#include "io/print.h"

#include <cstring>
#include <exception>

namespace {

const char *level_text(int level)
{
    switch (level) {
    case 2: return "core";
    case 1: return "extension";
    default: return "missing";
    }
}

void show_info(bool legacy)
{
    using namespace Orv;
    Graphics::Display display;
    Graphics::Window window(display, 64, 64, false);
    Graphics::GLOptions options;
    if (!legacy) {
        options.core_profile = true;
        options.gl_version = {3, 2};
    }
    Graphics::GLContext context(window, options);

    const GL::Version &version = GL::get_gl_version();
    const GL::Version &glsl = GL::get_glsl_version();
    IO::print(IO::cout, "version       %d.%d\n", version.major, version.minor);
    IO::print(IO::cout, "GLSL version  %d.%d\n", glsl.major, glsl.minor);
    IO::print(IO::cout, "profile       %s\n",
              GL::get_gl_profile() == GL::CORE_PROFILE ? "core" : "compatibility");
    IO::print(IO::cout, "\n");
    for (const GL::Extension *extension: GL::get_engine_extensions()) {
        const int level = extension->get_level();
        IO::print(IO::cout, "%-36s %d %s\n", extension->get_name(), level, level_text(level));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bool legacy = argc == 2 && std::strcmp(argv[1], "legacy-gl") == 0;
    if (argc > 2 || (argc == 2 && !legacy)) {
        Orv::IO::print(Orv::IO::cerr, "usage: glinfo [legacy-gl]\n");
        return 1;
    }
    try {
        show_info(legacy);
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "glinfo: %s\n", e.what());
        return 1;
    }
    return 0;
}
