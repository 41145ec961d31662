#pragma once
// The second entry, for programs that do not start from the C main: the
// process's own command line, checked as UTF-8, handed to Application::run.

namespace Orv {

// Runs the registered application over the process's arguments (a vector
// whose entry at argc is null) with instance as its startup data, and
// returns run's result. A malformed UTF-8 argument throws the codec's
// error before run is called; an unreadable command line throws
// system_error.
int windows_entry(void *instance);

} // namespace Orv
