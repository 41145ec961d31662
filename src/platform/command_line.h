#pragma once
// The process's own command line.

#include <string>
#include <vector>

namespace Orv::Platform {

// Stores in args the arguments the process was started with, program name
// first, as the bytes the system keeps for them. Returns 0, or the system's
// error code (errno) when they cannot be read; never throws.
int command_line(std::vector<std::string> &args);

} // namespace Orv::Platform
