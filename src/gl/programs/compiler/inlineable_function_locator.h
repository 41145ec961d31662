#pragma once
// Finds the functions whose calls FunctionInliner may replace: those
// without parameters that the stage calls exactly once, and not from their
// own body. Calls through a prototype count for its definition. A function
// nothing calls has no call to replace and is not among them, so that a
// stage without any leaves the inliner nothing to walk.

#include "gl/programs/compiler/pointer_table.h"
#include "gl/programs/compiler/visitor.h"

namespace Orv::GL {

class ProgramCompiler::InlineableFunctionLocator: public Visitor {
public:
    using FunctionSet = ProgramSyntax::PointerSet<ProgramSyntax::FunctionDeclaration>;

    using Visitor::visit;

    void apply(ProgramSyntax::Stage &stage) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

    // The definitions found.
    const FunctionSet &get_result() const { return inlineable; }

private:
    ProgramSyntax::PointerMap<ProgramSyntax::FunctionDeclaration, unsigned> call_counts;
    // Candidates while walking: also those not called yet.
    FunctionSet candidates;
    FunctionSet inlineable;
    ProgramSyntax::FunctionDeclaration *current_function = nullptr;
};

} // namespace Orv::GL
