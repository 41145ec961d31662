#pragma once
// A video mode set through RandR outlives the program that set it, crash or
// not. The restorer records the configuration a CRTC had before the
// program first changed it and puts it back at process exit (atexit) and
// on a fatal signal, unless the program restored it itself. It speaks to
// the server over a connection of its own, so that a signal arriving in
// the middle of a request on the program's connection does not garble it.
// Main thread only.

#include <string>

namespace Orv::Platform::X11ModeRestorer {

// Before a change of crtc on that display: records its configuration,
// unless it is already recorded.
void remember(const std::string &display_name, unsigned long crtc);

// After a change: forgets crtc when mode is the one recorded for it.
void changed(const std::string &display_name, unsigned long crtc, unsigned long mode);

// Puts back every recorded configuration and forgets them.
void restore_all();

} // namespace Orv::Platform::X11ModeRestorer
