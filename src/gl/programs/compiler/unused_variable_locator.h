#pragma once
// Finds what a stage declares or writes but never reads: variables (inputs,
// outputs nothing consumes, uniforms, locals), assignment statements and
// initializers whose value is overwritten or lost before any read, and
// struct types and interface blocks no member of which is used.
//
// Writes are followed scope by scope: a write stays pending until a read
// takes it or a whole write overwrites it; branches, loops and functions
// may not run, so their writes overwrite nothing outside them. Outputs of
// the fragment stage, outputs another stage reads and the built-in ones
// are read by definition; writes to "out" and "inout" parameters are read
// by the caller, and global variables by any function a call may run.

#include "gl/programs/compiler/visitor.h"

#include <map>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::UnusedVariableLocator: public Visitor {
public:
    struct VariableInfo {
        bool declared_here = false;
        // ExpressionStatements of assignments and initializer Expressions
        // whose value nothing has read yet.
        ProgramSyntax::CachedVector<ProgramSyntax::Node *> pending_assignments;
        bool conditionally_assigned = false;
        bool referenced = false;
        // Writes of a global variable that a call may have read: no later
        // write overwrites them unread, but they go with the variable.
        ProgramSyntax::CachedVector<ProgramSyntax::Node *> called_assignments;
    };
    using BlockVariableMap = ProgramSyntax::CachedMap<ProgramSyntax::VariableDeclaration *, VariableInfo>;

    using Visitor::visit;

    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::MemberAccess &memacc) override;
    void visit(ProgramSyntax::BinaryExpression &binary) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::ExpressionStatement &expr) override;
    void visit(ProgramSyntax::StructDeclaration &strct) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Conditional &cond) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void apply(ProgramSyntax::Stage &stage) override;

    const NodeSet &get_result() const { return unused; }

private:
    void clear_assignments(VariableInfo &info, bool mark_unused);
    void record_assignment(ProgramSyntax::VariableDeclaration &variable, ProgramSyntax::Node &node, bool partial);
    void merge_down_variables();
    bool is_kept_output(const ProgramSyntax::VariableDeclaration &var, const VariableInfo &info) const;

    NodeSet unused;
    // Member declarations to the struct or interface block declaring them.
    ProgramSyntax::CachedMap<ProgramSyntax::VariableDeclaration *, ProgramSyntax::Statement *> aggregates;
    ProgramSyntax::Statement *aggregate = nullptr;
    // Interface blocks by instance name: their members are reached
    // through a name that resolves to nothing.
    std::map<std::string, ProgramSyntax::InterfaceBlock *> instances;
    // Innermost last; the first is the stage's.
    ProgramSyntax::CachedVector<BlockVariableMap> scopes;
    ProgramSyntax::Assignment *assignment = nullptr;
    bool assignment_target = false;
    bool partial_target = false;
};

} // namespace Orv::GL
