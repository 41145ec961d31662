#pragma once
// How a fuzz target reports a broken promise of the code under test: a line
// on the error console and an abort, which the fuzzer records as a finding
// together with its input.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace OrvFuzz {

[[noreturn]] inline void broken(const std::string &what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

} // namespace OrvFuzz
