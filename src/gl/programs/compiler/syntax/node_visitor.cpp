/*
 * Implements NodeVisitor's one non-empty operation and TraversingVisitor's walks. Each walk calls
 * visit on its children, so dispatch through Node::visit reaches the derived visitor's overrides.
 * Embedded Blocks and the Layout are passed straight to the matching operation. That call is
 * virtual too, so an override of it still runs.
 */
#include "gl/programs/compiler/syntax/node_visitor.h"

namespace Orv::GL::ProgramSyntax {

void NodeVisitor::visit(Assignment &assignment)
{
    // The cast picks the BinaryExpression overload at compile time. The call stays virtual, so a
    // derived visitor's BinaryExpression override runs for assignments.
    visit(static_cast<BinaryExpression &>(assignment));
}

void TraversingVisitor::visit(Block &block)
{
    // Elements are not checked for null here, unlike the optional children further down.
    for (const RefPtr<Statement> &statement: block.statements)
        statement->visit(*this);
}

void TraversingVisitor::visit(ParenthesizedExpression &parexpr)
{
    parexpr.expression->visit(*this);
}

void TraversingVisitor::visit(MemberAccess &memacc)
{
    memacc.left->visit(*this);
}

void TraversingVisitor::visit(UnaryExpression &unary)
{
    unary.expression->visit(*this);
}

void TraversingVisitor::visit(BinaryExpression &binary)
{
    // Left before right: for a[i] the array is seen before the index.
    binary.left->visit(*this);
    binary.right->visit(*this);
}

void TraversingVisitor::visit(FunctionCall &call)
{
    for (const RefPtr<Expression> &argument: call.arguments)
        argument->visit(*this);
}

void TraversingVisitor::visit(ExpressionStatement &expr)
{
    expr.expression->visit(*this);
}

void TraversingVisitor::visit(InterfaceLayout &layout)
{
    // The Layout is held by value, so it goes to the Layout operation, which does nothing unless a
    // derived visitor overrides it.
    visit(layout.layout);
}

void TraversingVisitor::visit(StructDeclaration &strct)
{
    visit(strct.members);
}

void TraversingVisitor::visit(VariableDeclaration &var)
{
    if (var.layout)
        var.layout->visit(*this);
    if (var.initializer)
        var.initializer->visit(*this);
    if (var.array_size)
        var.array_size->visit(*this);
}

void TraversingVisitor::visit(InterfaceBlock &iface)
{
    visit(iface.members);
}

void TraversingVisitor::visit(FunctionDeclaration &func)
{
    // Parameters are RefPtrs taken from the array and are not checked for null.
    for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
        parameter->visit(*this);
    visit(func.body);
}

void TraversingVisitor::visit(Conditional &cond)
{
    cond.condition->visit(*this);
    visit(cond.body);
    visit(cond.else_body);
}

void TraversingVisitor::visit(Iteration &iter)
{
    if (iter.init_statement)
        iter.init_statement->visit(*this);
    if (iter.condition)
        iter.condition->visit(*this);
    if (iter.loop_expression)
        iter.loop_expression->visit(*this);
    visit(iter.body);
}

void TraversingVisitor::visit(Passthrough &pass)
{
    if (pass.subscript)
        pass.subscript->visit(*this);
}

void TraversingVisitor::visit(Return &ret)
{
    if (ret.expression)
        ret.expression->visit(*this);
}

} // namespace Orv::GL::ProgramSyntax
