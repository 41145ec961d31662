#pragma once
// Moves a stage's global statements into an order the driver accepts:
// struct types before variables and interface blocks, those before
// functions, and every function after the functions it calls.
//
// Only the stage's content is reordered; statements move as the nodes
// themselves. Structs met after the first variable or function move in
// front of it, variables and interface blocks met after the first function
// in front of that, each group in its own order; other statements stay.
// Functions stand in the order in which they became ready: a function is
// ready once the definitions of all the calls in its body that are bound
// (FunctionResolver) stand before it; a pass over the remaining functions
// repeats while one becomes ready. Functions that never do (mutual calls)
// keep their order after all the others; unbound calls do not count, so
// the order is only as good as the last resolution.
//
// Made with calls_ordered, it trusts that no bound call reaches a definition
// further down (FunctionResolver's result, or no call bound yet): every
// function is ready where it stands, and no body is walked.

#include "gl/programs/compiler/syntax/visitor.h"

#include <set>

namespace Orv::GL {

class ProgramCompiler::DeclarationReorderer: public Visitor {
public:
    DeclarationReorderer() = default;
    explicit DeclarationReorderer(bool calls_ordered): calls_ordered(calls_ordered) {}

    using Visitor::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::InterfaceLayout &layout) override;
    void visit(ProgramSyntax::StructDeclaration &strct) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;

private:
    enum Kind { OTHER, INTERFACE_LAYOUT, STRUCT, VARIABLE, FUNCTION };

    void reorder(ProgramSyntax::Block &block);

    bool calls_ordered = false;
    unsigned depth = 0;
    // Of the statement visited last.
    Kind kind = OTHER;
    ProgramSyntax::CachedSet<ProgramSyntax::FunctionDeclaration *> placed;
    // Definitions that the function visited last calls and that do not
    // stand before it yet.
    ProgramSyntax::CachedSet<ProgramSyntax::FunctionDeclaration *> needed;
};

} // namespace Orv::GL
