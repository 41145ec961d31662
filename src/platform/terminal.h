#pragma once
// Whether a person is at the console.

namespace Orv::Platform {

// True when standard input is a terminal: someone can answer a prompt.
bool stdin_is_terminal();

} // namespace Orv::Platform
