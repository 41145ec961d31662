#pragma once
// Finds the function declarations that nothing calls: definitions and
// prototypes alike. A definition called only through its prototype stays;
// a definition of main always stays. A function called only from unused
// functions is found in a later round, once they are gone.

#include "gl/programs/compiler/visitor.h"

namespace Orv::GL {

class ProgramCompiler::UnusedFunctionLocator: public Visitor {
public:
    using Visitor::visit;

    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

    const NodeSet &get_result() const { return unused; }

private:
    NodeSet unused;
    // Definitions called through a prototype.
    NodeSet used_definitions;
};

} // namespace Orv::GL
