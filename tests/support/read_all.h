#pragma once
// The whole rest of a stream as text, read in blocks until a read gives
// nothing.

#include "io/seekable.h"

#include <string>

namespace Orv::Testing {

inline std::string read_all(IO::Seekable &io)
{
    std::string text;
    char buffer[4096];
    while (unsigned n = io.read(buffer, sizeof buffer))
        text.append(buffer, n);
    return text;
}

} // namespace Orv::Testing
