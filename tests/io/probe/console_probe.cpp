// A program that talks through the console streams, for tests that run it in
// a pipe. With "cat" it copies its input to its output line by line; with
// "static" it also checks that a static initialiser of another file could
// write before main.

#include "io/console.h"
#include "io/print.h"

#include <string>

extern bool static_writer_ran;

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "cat") {
        std::string line;
        int lines = 0;
        while (Orv::IO::cin.getline(line)) {
            Orv::IO::print(Orv::IO::cout, "%d:%s\n", ++lines, line);
        }
        return Orv::IO::cin.eof() ? 0 : 3;
    }
    if (!static_writer_ran)
        return 4;
    Orv::IO::print(Orv::IO::cout, "hello %d\n", 42);
    Orv::IO::print(Orv::IO::cerr, "to error\n");
    return 7;
}
