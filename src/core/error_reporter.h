#pragma once
// Shows an exception that nothing else caught, before the program ends.

#include "core/noncopyable.h"

#include <exception>

namespace Orv::Debug {

// Reporters form a stack: constructing one makes it current, destroying it
// makes current again the one that was current at its construction. They
// must therefore be destroyed in the reverse order of their construction,
// and created and destroyed on the main thread (the current pointer has no
// lock).
class ErrorReporter: public NonCopyable {
public:
    ErrorReporter();
    virtual ~ErrorReporter();

    // True when the error has been shown to the user; false lets the caller
    // fall back to the error console.
    virtual bool report_uncaught_exception(const std::exception &e) = 0;

    // The newest reporter, or null.
    static ErrorReporter *get_current();

private:
    ErrorReporter *prev;
};

} // namespace Orv::Debug
