/*
 * Turns a mangled name into readable text with the C++ ABI demangler, and frees the demangler's
 * buffer with std::free.
 */
#include "core/demangle.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Orv::Debug {

std::string demangle(const std::string &name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> text(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !text)
        return name;
    return text.get();
}

} // namespace Orv::Debug
