#pragma once
// Finds the function declarations that nothing calls: definitions and
// prototypes alike. A definition called only through its prototype stays;
// a definition of main always stays.
//
// One run also finds the functions called only from unused ones: after
// apply, assume_removed(nodes) finds again as if those nodes (and what
// they enclose) were gone, without walking the stage again.

#include "gl/programs/compiler/removable_node_visitor.h"

#include <vector>

namespace Orv::GL {

class ProgramCompiler::UnusedFunctionLocator: public RemovableNodeVisitor {
public:
    using RemovableNodeVisitor::visit;

    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void apply(ProgramSyntax::Stage &stage) override;

    // Adds to more what it finds beyond removed.
    void assume_removed(const NodeSet &removed, NodeSet &more);
    const NodeSet &get_result() const { return unused; }

private:
    // What the walk saw, in its order: a call (through declaration, and to
    // definition when that is another declaration) or the end of a
    // declaration (definition unset).
    struct Event {
        unsigned owner;
        unsigned declaration;
        int definition;
    };

    unsigned number(ProgramSyntax::FunctionDeclaration *func);
    // Fills found.
    void find(const std::vector<char> &gone);

    NodeSet unused;
    std::vector<ProgramSyntax::Node *> found;
    std::vector<Event> events;
    PointerNumbers numbers{7};
    std::vector<ProgramSyntax::FunctionDeclaration *> functions;
};

} // namespace Orv::GL
