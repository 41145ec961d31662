/*
 * Keeps the newest reporter in one file-level pointer; each reporter saves the previous pointer
 * and restores it on destruction.
 */
#include "core/error_reporter.h"

namespace Orv::Debug {

namespace {
ErrorReporter *current = nullptr;
}

ErrorReporter::ErrorReporter(): prev(current)
{
    current = this;
}

ErrorReporter::~ErrorReporter()
{
    current = prev;
}

ErrorReporter *ErrorReporter::get_current()
{
    return current;
}

} // namespace Orv::Debug
