#pragma once
// Visitors over the syntax tree: node->visit(visitor) calls the visitor's
// operation for the node's own class.
//
// A derived visitor that overrides some operations hides the others from
// its own calls: start it with "using NodeVisitor::visit;" (or the using of
// its own base) so that visit(block) inside an override still compiles.

#include "gl/programs/compiler/syntax/syntax.h"

namespace Orv::GL::ProgramSyntax {

// Every operation does nothing, except that an Assignment goes on to the
// BinaryExpression operation: a visitor that handles binary expressions
// sees assignments too unless it overrides Assignment.
class NodeVisitor {
public:
    virtual ~NodeVisitor() = default;

    virtual void visit(Block &) {}
    virtual void visit(Literal &) {}
    virtual void visit(ParenthesizedExpression &) {}
    virtual void visit(VariableReference &) {}
    virtual void visit(MemberAccess &) {}
    virtual void visit(UnaryExpression &) {}
    virtual void visit(BinaryExpression &) {}
    virtual void visit(Assignment &assignment);
    virtual void visit(FunctionCall &) {}
    virtual void visit(ExpressionStatement &) {}
    virtual void visit(Import &) {}
    virtual void visit(Precision &) {}
    virtual void visit(Layout &) {}
    virtual void visit(InterfaceLayout &) {}
    virtual void visit(StructDeclaration &) {}
    virtual void visit(VariableDeclaration &) {}
    virtual void visit(InterfaceBlock &) {}
    virtual void visit(FunctionDeclaration &) {}
    virtual void visit(Conditional &) {}
    virtual void visit(Iteration &) {}
    virtual void visit(Passthrough &) {}
    virtual void visit(Return &) {}
    virtual void visit(Jump &) {}
};

// Visits every child, null ones skipped, in source order with two
// exceptions: a VariableDeclaration's initializer comes before its array
// size (after its layout), and a FunctionDeclaration's parameters before
// its body. Embedded Blocks (bodies, members, a stage's content when a
// pass starts there) go to this visitor's own Block operation, so an
// override of it sees every Block of the tree.
//
// The walk holds iterators into the statement lists: change a list while
// it is walked only through BlockModifier.
class TraversingVisitor: public NodeVisitor {
public:
    using NodeVisitor::visit;

    void visit(Block &block) override;
    void visit(ParenthesizedExpression &parexpr) override;
    void visit(MemberAccess &memacc) override;
    void visit(UnaryExpression &unary) override;
    void visit(BinaryExpression &binary) override;
    void visit(FunctionCall &call) override;
    void visit(ExpressionStatement &expr) override;
    void visit(InterfaceLayout &layout) override;
    void visit(StructDeclaration &strct) override;
    void visit(VariableDeclaration &var) override;
    void visit(InterfaceBlock &iface) override;
    void visit(FunctionDeclaration &func) override;
    void visit(Conditional &cond) override;
    void visit(Iteration &iter) override;
    void visit(Passthrough &pass) override;
    void visit(Return &ret) override;
};

} // namespace Orv::GL::ProgramSyntax
