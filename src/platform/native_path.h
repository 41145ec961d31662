#pragma once
// The engine writes paths with '\' separators and may start them with a
// drive letter; the system takes '/' separators and has one root.

#include <string>

namespace Orv::Platform {

// The system's form of an engine path text: every '\' becomes '/', and a
// leading drive ("C:" alone or followed by a separator) becomes the root
// "/". Any other text passes unchanged, so native text is accepted too.
std::string native_path(const std::string &path);

} // namespace Orv::Platform
