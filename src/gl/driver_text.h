#pragma once
// How the support queries read the driver's texts, kept apart so that any
// text can be checked without a driver.

#include "gl/version.h"

#include <string>
#include <vector>

namespace Orv::GL {

// The version at the start of a GL_VERSION or GL_SHADING_LANGUAGE_VERSION
// text: less the prefix when the text begins with it, up to the first blank.
// "3.3 (Core Profile) Mesa 18.0.5" is 3.3. Throws what Version's parse does.
Version parse_driver_version(const std::string &text, const std::string &prefix);

// The names of a list separated by blanks, tabs, carriage returns and line
// feeds, empty fields dropped.
std::vector<std::string> split_name_list(const std::string &text);

// Whether the renderer text names a driver whose primitive restart cannot be
// trusted: it contains "Radeon" or "AMD", case-sensitive. A null text does
// not.
bool has_broken_primitive_restart(const char *renderer);

} // namespace Orv::GL
