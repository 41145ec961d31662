#pragma once
// Error texts are checked whole: this gives the text of the exception of
// class E that f throws, or a marker when f throws nothing.

#include <exception>
#include <string>

namespace Orv::Testing {

inline const std::string nothing_thrown = "(nothing thrown)";

template<class E = std::exception, class F>
std::string thrown_text(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return nothing_thrown;
}

} // namespace Orv::Testing
