#pragma once
// Formatted output to a stream.

#include "io/base.h"
#include "strings/format.h"

#include <string>

namespace Orv::IO {

// Composes the text with Orv::format and hands it whole to one write of the
// stream; returns the bytes written.
template<class... Args>
unsigned print(Base &stream, const std::string &fmt, const Args &...args)
{
    const std::string text = format(fmt, args...);
    return stream.write(text.data(), static_cast<unsigned>(text.size()));
}

} // namespace Orv::IO
