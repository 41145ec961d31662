#pragma once
// Reading what openal-soft's wave-file output wrote: the tests run sox on
// the file and pick numbers out of its statistics.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace OrvTest {

// Everything a shell command writes to its standard output; empty when it
// cannot be started.
inline std::string command_output(const std::string &command)
{
    std::string out;
    if (std::FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The number after "name:" in sox's statistics; -1 without one.
inline double statistic(const std::string &stats, const std::string &name)
{
    const std::size_t at = stats.find(name + ":");
    if (at == std::string::npos)
        return -1;
    return std::atof(stats.c_str() + at + name.size() + 1);
}

} // namespace OrvTest
