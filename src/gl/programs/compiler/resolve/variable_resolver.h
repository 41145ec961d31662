#pragma once
// Builds the scopes of a stage and binds names to declarations: each
// variable reference, each member access (in the struct type of its
// object, in chains like a[i].b.c), each variable declaration to the
// struct its type names, and each assignment to its target.
//
// Scopes: the stage's built-in declarations (get_builtin_stage) outermost,
// so the stage's own shadow them, then every Block; a function's parameters
// and a for loop's initialiser live in its body's scope. Each Block's
// variables map is filled anew; its struct types map is only overwritten
// as structs are met again. Members of an interface block are also visible
// by their bare names in the enclosing scope; an instance name ("lights",
// "gl_in") is no variable and stays unbound, and so does a member reached
// through it.
//
// An assignment's target is the one variable its left side names (none
// when it names two, or none it can resolve); subscripts there do not
// count. It is self-referencing when its right side reads the target or
// its operator is compound.
//
// Nothing unresolved is reported: the driver's compiler reports it.
//
// A run given some top-level statements (again) visits only those, in
// order, inside the top-level scope that the previous run left, adding the
// variables they declare; the others keep what they had. It is the same as
// a full run when the others would resolve as before and every top-level
// variable not given stands before the first function, as after
// DeclarationReorderer (InterfaceGenerator's result says when).
//
// Given a FunctionResolver, a full run does that pass's work in the same
// walk: it meets the function declarations and calls in the same order.
//
// Given a list too, a full run appends in walk order (a statement before
// those in it) each statement whose walk meets what InterfaceGenerator
// works on: an unbound reference, one bound to an "out" variable, an "in"
// or "out" declaration, a passthrough.

#include "gl/programs/compiler/syntax/visitor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::VariableResolver: public Visitor {
public:
    VariableResolver() = default;
    explicit VariableResolver(const NodeSet &again): again(&again) {}
    explicit VariableResolver(FunctionResolver &functions): functions(&functions) {}
    VariableResolver(FunctionResolver &functions, std::vector<ProgramSyntax::Statement *> &marks):
        functions(&functions), marks(&marks)
    {}

    // Visits the stage's content inside its built-in scope.
    void apply(ProgramSyntax::Stage &stage) override;

    using Visitor::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::MemberAccess &memacc) override;
    void visit(ProgramSyntax::BinaryExpression &binary) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::StructDeclaration &strct) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::Passthrough &pass) override;

private:
    // An assignment being resolved; nested ones stack up (a = b = c).
    struct Target {
        ProgramSyntax::VariableDeclaration *declaration = nullptr;
        bool recorded = false;
        bool referenced = false;
    };

    // Opens the body of a function or loop as a scope of its own
    // declarations, visits them and the body's statements.
    template<class Declare>
    void visit_scope(ProgramSyntax::Block &body, Declare declare);
    void visit_statement(ProgramSyntax::Statement &statement);

    const NodeSet *again = nullptr;
    FunctionResolver *functions = nullptr;
    std::vector<ProgramSyntax::Statement *> *marks = nullptr;
    // Counts what marks a statement.
    std::size_t notes = 0;
    // Open scopes, innermost last.
    ProgramSyntax::CachedVector<ProgramSyntax::Block *> blocks;
    // A bit for each struct name the open scopes may hold, so that a
    // lookup of other names is skipped.
    std::uint64_t struct_names = 0;
    // The struct type of the expression resolved last.
    ProgramSyntax::StructDeclaration *type = nullptr;
    // The interface of the block whose members are visited, if any.
    const ProgramSyntax::Word *block_interface = nullptr;
    // Set while an assignment's left side is visited, outside subscripts.
    bool record_target = false;
    ProgramSyntax::CachedVector<Target> targets;
};

} // namespace Orv::GL
