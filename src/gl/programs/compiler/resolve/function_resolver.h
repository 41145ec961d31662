#pragma once
// Binds each function call to a declaration of its name and ties
// prototypes to their definition.
//
// Names alone decide (the dialect has no overloading). A call binds to the
// latest definition of its name met before it in statement order or, while
// none has been met, to the latest prototype; a call in a function's own
// body binds to that function. A call to a name declared only further down,
// or not at all (built-in functions, constructors), keeps the binding it
// had. A definition gives itself to every earlier declaration of its name,
// and a prototype written after a definition takes that definition.
//
// The result says whether a call was bound to a prototype whose definition
// stands further down. Without one, every bound call reaches a definition
// that stands before it, so DeclarationReorderer keeps the function order
// and a new run over the same functions binds the same way.

#include "gl/programs/compiler/syntax/visitor.h"

#include <string>

namespace Orv::GL {

class ProgramCompiler::FunctionResolver: public Visitor {
public:
    using Visitor::visit;

    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

    // The work of the two visits without the walk, for a pass that walks
    // the stage in the same order (VariableResolver).
    void bind(ProgramSyntax::FunctionCall &call);
    void declare(ProgramSyntax::FunctionDeclaration &func);

    const bool &get_result() const { return forward_calls; }

private:
    bool forward_calls = false;
    using Declarations = ProgramSyntax::CachedVector<ProgramSyntax::FunctionDeclaration *>;
    // Since the last definition of each name: that definition, or the
    // prototypes met. Keyed by the address of the name's one text (see
    // Word): a search compares addresses, never names.
    ProgramSyntax::CachedMap<const std::string *, Declarations> functions;
};

} // namespace Orv::GL
