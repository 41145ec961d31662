#pragma once
// The engine writes paths with backslashes; the system wants slashes.

#include <string>

namespace Orv::Platform {

// The system's form of a path: every '\' becomes '/', and a drive-letter
// root («C:\x», «C:») becomes the root «/x», «/». Other texts pass through.
std::string native_path(const std::string &path);

} // namespace Orv::Platform
