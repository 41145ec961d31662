// A static initialiser that writes to the output console before main.

#include "io/console.h"
#include "io/print.h"

bool static_writer_ran = false;

namespace {

struct StaticWriter {
    StaticWriter()
    {
        Orv::IO::print(Orv::IO::cout, "static\n");
        static_writer_ran = true;
    }
} static_writer;

} // namespace
