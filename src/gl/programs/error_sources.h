#pragma once
// The lines of a driver's shader log rewritten to name the dialect sources
// that the "#line" directives of the compiled stages number.
//
// A line "I(L) : message" or "ERROR: I:L: message" becomes
// "NAME:L: message", where NAME is "<generated>" for index 0, the entry
// I - 1 of the names up to their count, and "<unknown>" beyond. Other lines
// stay as they are (so do lines whose numbers are too large to read); empty
// lines are dropped, and every line ends in "\n". The line expression is
// compiled on first use and kept.

#include <string>
#include <vector>

namespace Orv::GL {

std::string name_error_sources(const std::string &log, const std::vector<std::string> &source_names);

} // namespace Orv::GL
