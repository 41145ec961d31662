#pragma once
// Finds the function declarations that nothing calls: definitions and
// prototypes alike. A definition called only through its prototype stays;
// a definition of main always stays.
//
// After apply, assume_removed(nodes) finds again as if those nodes (and
// what they enclose) were gone, without walking the stage again: given
// what it found, it finds the functions called only from those.

#include "gl/programs/compiler/removable_node_visitor.h"

#include <vector>

namespace Orv::GL {

class ProgramCompiler::UnusedFunctionLocator: public RemovableNodeVisitor {
public:
    UnusedFunctionLocator();

    using RemovableNodeVisitor::visit;

    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void apply(ProgramSyntax::Stage &stage) override;

    // Takes these nodes as removed too and finds again.
    void assume_removed(const std::vector<ProgramSyntax::Node *> &removed);
    // Each node once; after assume_removed, removed ones may be among them.
    const std::vector<ProgramSyntax::Node *> &get_result() const { return found; }

private:
    // What the walk saw, in its order: a call (through declaration, and to
    // definition when that is another declaration) or the end of a
    // declaration (definition unset).
    struct Event {
        unsigned declaration;
        int definition;
    };

    std::size_t recorded() const override { return events.size(); }
    unsigned number(ProgramSyntax::FunctionDeclaration *func);
    void find();

    std::vector<ProgramSyntax::Node *> found;
    std::vector<Event> events;
    PointerNumbers numbers{7};
    std::vector<ProgramSyntax::FunctionDeclaration *> functions;
};

} // namespace Orv::GL
