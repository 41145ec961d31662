#pragma once
// Shows an exception that escaped the application: its demangled type, ":",
// a line break and its text, in a message box titled "Uncaught exception".
//
// A run without a user is never held up by a box: when standard input is
// no terminal, or the box cannot open on the display, the text goes to the
// error console instead. Either way the exception counts as reported.
// The first Display installs one for the rest of the process.

#include "core/error_reporter.h"

#include <string>

namespace Orv::Graphics {

class ErrorDialog: public Debug::ErrorReporter {
public:
    // display_name: where the box opens (empty: DISPLAY).
    explicit ErrorDialog(const std::string &display_name = std::string());

    // Always true.
    bool report_uncaught_exception(const std::exception &e) override;

private:
    std::string display_name;
};

} // namespace Orv::Graphics
