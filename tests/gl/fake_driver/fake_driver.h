#pragma once
// A driver made up by each test, standing in for the OpenGL library: the
// program is linked with --wrap for glGetString and glXGetProcAddress, and
// the call log's wrapper of glGetIntegerv passes on to it, so the engine's
// support queries read these answers.
// The queries keep what they read for the life of the process, so each test
// is its own process (one CTest entry each).

#include "gl/proc_address.h"

#include <GL/gl.h>

#include <set>
#include <string>
#include <vector>

namespace FakeGL {

struct Driver {
    // Null texts are what a library without a current context gives.
    const char *version = nullptr;
    const char *glsl_version = nullptr;
    const char *renderer = nullptr;
    // GL_EXTENSIONS as one text, and the list glGetStringi gives.
    const char *extensions = nullptr;
    std::vector<std::string> indexed_extensions;
    GLint profile_mask = 0;
    // Names the lookup answers null for.
    std::set<std::string> unresolved;
    // Every name looked up, in order.
    std::vector<std::string> lookups;
};

Driver &driver();

// What the lookup gives for a name: an address of its own, not callable.
Orv::GL::ProcAddress address_of(const std::string &name);

// How often the name was looked up.
int lookups_of(const std::string &name);

} // namespace FakeGL
