#pragma once
// Helpers of the GL tests: versions as text, entry-point pointers as
// addresses.

#include "gl/proc_address.h"
#include "gl/version.h"

#include <string>

namespace Orv::Testing {

inline std::string text_of(const Orv::GL::Version &v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor);
}

// What an entry-point pointer holds, comparable with get_proc_address.
template<class Pointer>
Orv::GL::ProcAddress held(Pointer pointer)
{
    return reinterpret_cast<Orv::GL::ProcAddress>(pointer);
}

} // namespace Orv::Testing
