#pragma once
// Finds the function declarations that nothing calls: definitions and
// prototypes alike. A definition called only through its prototype stays;
// a definition of main always stays.
//
// After apply, assume_removed(nodes) finds again as if those nodes (and
// what they enclose) were gone, without walking the stage again: given
// what it found, it finds the functions called only from those. It may
// follow another RemovableNodeVisitor's walk instead of walking itself.

#include "gl/programs/compiler/optimize/removable_node_visitor.h"

#include <vector>

namespace Orv::GL {

class ProgramCompiler::UnusedFunctionLocator: public RemovableNodeVisitor {
public:
    UnusedFunctionLocator();

    void reset() override;
    std::size_t buffer_bytes() const override;

private:
    void leave(ProgramSyntax::FunctionCall &call) override;
    void leave(ProgramSyntax::FunctionDeclaration &func) override;

    // What the walk saw, in its order: a call (through declaration, and to
    // definition when that is another declaration) or the end of a
    // declaration (definition unset).
    struct Event {
        unsigned declaration;
        int definition;
    };

    void record(Event event)
    {
        events.push_back(event);
        ++recorded;
    }
    void find() override;

    std::vector<Event> events;
    // Buffer of find: per function, 1 unused so far, 2 a definition called
    // through a prototype.
    std::vector<char> state;
    NumberedPointers<ProgramSyntax::FunctionDeclaration> functions{5};
};

} // namespace Orv::GL
