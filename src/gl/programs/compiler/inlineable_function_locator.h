#pragma once
// Finds the functions whose calls FunctionInliner may replace: those
// without parameters that the stage calls at most once and never from
// their own body. Calls through a prototype count for its definition.

#include "gl/programs/compiler/visitor.h"

#include <map>
#include <set>

namespace Orv::GL {

class ProgramCompiler::InlineableFunctionLocator: public Visitor {
public:
    using FunctionSet = ProgramSyntax::CachedSet<ProgramSyntax::FunctionDeclaration *>;

    using Visitor::visit;

    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

    // The definitions found.
    const FunctionSet &get_result() const { return inlineable; }

private:
    ProgramSyntax::CachedMap<ProgramSyntax::FunctionDeclaration *, unsigned> call_counts;
    FunctionSet inlineable;
    ProgramSyntax::FunctionDeclaration *current_function = nullptr;
};

} // namespace Orv::GL
