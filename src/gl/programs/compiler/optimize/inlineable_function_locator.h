#pragma once
// Finds the functions whose calls FunctionInliner may replace: those
// without parameters that the stage calls exactly once, and not from their
// own body. Calls through a prototype count for its definition. A function
// nothing calls has no call to replace and is not among them, so that a
// stage without any leaves the inliner nothing to walk. The result also
// names the functions that hold those calls: the inliner walks only them.

#include "gl/programs/compiler/syntax/pointer_table.h"
#include "gl/programs/compiler/syntax/visitor.h"

namespace Orv::GL {

class ProgramCompiler::InlineableFunctionLocator: public Visitor {
public:
    using FunctionSet = ProgramSyntax::PointerSet<ProgramSyntax::FunctionDeclaration>;

    struct Result {
        // The definitions found.
        FunctionSet functions;
        // The stage's function declarations that hold their calls.
        ProgramSyntax::PointerSet<ProgramSyntax::Node> callers;
        // A call outside any function: every statement must be walked.
        bool called_outside = false;
    };

    using Visitor::visit;

    void apply(ProgramSyntax::Stage &stage) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

    const Result &get_result() const { return result; }

private:
    // What the walk saw of one definition.
    struct Calls {
        // The function holding the first call; null outside functions.
        ProgramSyntax::FunctionDeclaration *caller = nullptr;
        unsigned count = 0;
        // Declared without parameters before any call.
        bool candidate = false;
        bool called_from_itself = false;
    };

    // Of a table kept for the next walk.
    static constexpr std::size_t max_kept_bytes = 16384;

    ProgramSyntax::PointerMap<ProgramSyntax::FunctionDeclaration, Calls> calls;
    Result result;
    ProgramSyntax::FunctionDeclaration *current_function = nullptr;
};

} // namespace Orv::GL
