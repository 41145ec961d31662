#pragma once
// What the driver tests of the built-in shader modules share: a dialect
// text compiled for the driver and linked.

#include "datafile/collection.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/program.h"
#include "io/memory.h"

#include <string>

namespace Orv::Testing {

inline void link(GL::Program &program, const std::string &text, DataFile::Collection *collection = nullptr)
{
    GL::ProgramCompiler compiler;
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    compiler.compile(in, collection, "main");
    compiler.add_shaders(program);
    program.link();
}

} // namespace Orv::Testing
