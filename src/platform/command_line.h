#pragma once
// The process's own command line.

#include <string>
#include <vector>

namespace Orv::Platform {

// Stores in args the arguments the process was started with, program name
// first, as the bytes the system keeps for them, and returns true. Returns
// false, the reason left in last_error(), when they cannot be read.
bool command_line(std::vector<std::string> &args);

} // namespace Orv::Platform
