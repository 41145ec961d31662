/*
 * Runs a visitor over one stage; a guard's destructor puts back the previous stage, so applies can
 * nest.
 */
#include "gl/programs/compiler/syntax/visitor.h"

#include <utility>

namespace Orv::GL {

void ProgramCompiler::Visitor::apply(ProgramSyntax::Stage &current)
{
    struct Restore {
        Visitor &visitor;
        ProgramSyntax::Stage *previous;
        ~Restore() { visitor.stage = previous; }
    } restore{*this, std::exchange(stage, &current)};
    visit(current.content);
}

} // namespace Orv::GL
