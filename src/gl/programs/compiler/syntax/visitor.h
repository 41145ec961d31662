#pragma once
// The base of every compiler pass: a traversing visitor that knows the
// stage it works on.
//
// The stage is set by apply, or by a caller that runs the pass directly
// over a stage's content (set_stage); it is null outside a run. A pass that
// overrides some visits must say "using Visitor::visit;" (or its own base's)
// to keep calling the others.

#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/syntax/node_visitor.h"

namespace Orv::GL {

class ProgramCompiler::Visitor: public ProgramSyntax::TraversingVisitor {
public:
    using TraversingVisitor::visit;

    // Makes the stage current, visits its content Block and makes the
    // previous stage current again, also when the visit throws.
    virtual void apply(ProgramSyntax::Stage &stage);

    ProgramSyntax::Stage *get_stage() const { return stage; }
    void set_stage(ProgramSyntax::Stage *current) { stage = current; }

protected:
    ProgramSyntax::Stage *stage = nullptr;
};

} // namespace Orv::GL
