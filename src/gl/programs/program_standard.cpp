#include "gl/programs/program.h"

#include "gl/programs/program_builder.h"

namespace Orv::GL {

// Delegating, so that a failure runs the destructor, which deletes the GL
// program and every shader attached so far.
Program::Program(const ProgramBuilder::StandardFeatures &features): Program()
{
    ProgramBuilder(features).add_shaders(*this);
    link();
}

void Program::Loader::standard()
{
    ProgramBuilder::StandardFeatures features;
    load_sub(features);
    ProgramBuilder(features).add_shaders(*obj);
}

} // namespace Orv::GL
