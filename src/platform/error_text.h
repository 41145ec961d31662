#pragma once
// The operating system's own texts for its error codes.

#include <string>

namespace Orv::Platform {

// The calling thread's last error (errno).
int last_error();

// Stores the system's message for code in text and returns true; returns
// false, leaving text alone, when the system has no message for it.
// Thread-safe.
bool error_text(int code, std::string &text);

} // namespace Orv::Platform
