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
// by the caller, global variables by any function a call may run, and
// outputs by EmitVertex (and EmitStreamVertex) of the geometry stage.
//
// Reads inside what is found unused still count. After apply,
// assume_removed(nodes) finds again as if those nodes (and what they
// enclose) were gone, without walking the stage again: given what it
// found, again and again, it finds everything that repeated removal would.

#include "gl/programs/compiler/optimize/removable_node_visitor.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::UnusedVariableLocator: public RemovableNodeVisitor {
public:
    using RemovableNodeVisitor::visit;

    UnusedVariableLocator();
    ~UnusedVariableLocator() override;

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
    void reset() override;
    std::size_t buffer_bytes() const override;

private:
    // What the walk saw, in its order; variables, writes (assignment
    // statements and initializers) and aggregates (structs and interface
    // blocks) by number.
    enum class Event : unsigned char {
        DECLARE,       // variable
        WRITE,         // variable, write; flag: partial
        READ,          // variable
        CALL,
        ENTER_SCOPE,
        LEAVE_FUNCTION,
        PARAMETER,     // variable; flag: "out" or "inout"
        ELSE,
        LEAVE_CONDITIONAL,
        LEAVE_ITERATION,
        LEAVE_SCOPE,
        MEMBER,        // variable, aggregate
        USE_MEMBER,    // variable: uses its aggregate
        USE_AGGREGATE, // aggregate
        ADD_AGGREGATE, // aggregate
        NAME_INSTANCE, // instance name, aggregate
        USE_INSTANCE   // instance name
    };
    struct Record {
        Event event;
        bool flag;
        unsigned first;
        unsigned second;
    };

    class WriteFlow;
    // Per variable: how an output that nothing reads is kept, worked out
    // when first needed.
    enum class Output : unsigned char { UNKNOWN, NONE, BUILT_IN, KEPT };
    struct Variable {
        ProgramSyntax::VariableDeclaration *declaration;
        bool member = false;
        Output output = Output::UNKNOWN;
    };

    void record(Event event, unsigned first = 0, unsigned second = 0, bool flag = false);
    unsigned number(ProgramSyntax::VariableDeclaration *var);
    unsigned number_write(ProgramSyntax::Node &node);
    Output get_output(Variable &variable);
    void enter_initializer(ProgramSyntax::VariableDeclaration &var) override;
    void find() override;

    // Kept from replay to replay for its buffers.
    std::unique_ptr<WriteFlow> flow;
    std::vector<Record> records;
    PointerNumbers variable_numbers{8};
    std::vector<Variable> variables;
    // Per variable: declared inside a function, so calls do not read it.
    std::vector<char> local;
    NumberedPointers<ProgramSyntax::Statement> aggregates{5};
    std::vector<ProgramSyntax::Node *> writes;
    // Buffers of find.
    std::vector<char> aggregate_unused;
    std::vector<int> aggregate_of;
    std::vector<int> instances;
    // Names of interface block instances: their members are reached
    // through a name that resolves to nothing.
    std::vector<ProgramSyntax::Word> instance_names;
    unsigned depth = 0;
    bool fragment = false;
    ProgramSyntax::Statement *aggregate = nullptr;
    // The declaration whose initializer is a write, while it is visited.
    ProgramSyntax::VariableDeclaration *initialized = nullptr;
    ProgramSyntax::Assignment *assignment = nullptr;
    bool assignment_target = false;
    bool partial_target = false;
};

} // namespace Orv::GL
