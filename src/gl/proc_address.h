#pragma once
// OpenGL entry points by name.

#include <string>

namespace Orv::GL {

using ProcAddress = void (*)();

// What the platform's lookup (glXGetProcAddress) gives for the name. On X
// that is never null, even for a name no driver has: whether a function may
// be called comes from the version and extension queries, never from here.
ProcAddress get_proc_address(const std::string &name);

} // namespace Orv::GL
