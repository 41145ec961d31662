#pragma once
// A traversing visitor that writes down every node it reaches, one entry
// per visit: the class name, then the name, operator or token that tells
// the node apart ("Block", "BinaryExpression +", "Literal 1.0",
// "FunctionDeclaration main"), and its address. Compare the entries with a
// list of such texts; compare the addresses to tell a clone from a share.

#include "gl/programs/compiler/syntax/node_visitor.h"

#include <string>
#include <vector>

namespace GlslTest {

using namespace Orv::GL::ProgramSyntax;

class VisitLog: public Orv::GL::ProgramSyntax::TraversingVisitor {
public:
    using Base = Orv::GL::ProgramSyntax::TraversingVisitor;
    using Base::visit;

    std::vector<std::string> entries;
    std::vector<const Node *> nodes;

    void visit(Block &node) override { log("Block", node, ""); }
    void visit(Literal &node) override { log("Literal", node, node.token); }
    void visit(ParenthesizedExpression &node) override { log("ParenthesizedExpression", node, ""); }
    void visit(VariableReference &node) override { log("VariableReference", node, node.name); }
    void visit(MemberAccess &node) override { log("MemberAccess", node, node.member); }
    void visit(UnaryExpression &node) override { log("UnaryExpression", node, node.oper); }
    void visit(BinaryExpression &node) override { log("BinaryExpression", node, node.oper); }
    void visit(Assignment &node) override
    {
        entries.push_back("Assignment " + node.oper);
        nodes.push_back(&node);
        Base::visit(static_cast<BinaryExpression &>(node));
    }
    void visit(FunctionCall &node) override { log("FunctionCall", node, node.name); }
    void visit(ExpressionStatement &node) override { log("ExpressionStatement", node, ""); }
    void visit(Import &node) override { log("Import", node, node.module); }
    void visit(Precision &node) override { log("Precision", node, node.type); }
    void visit(Layout &node) override { log("Layout", node, ""); }
    void visit(InterfaceLayout &node) override { log("InterfaceLayout", node, node.interface); }
    void visit(StructDeclaration &node) override { log("StructDeclaration", node, node.name); }
    void visit(VariableDeclaration &node) override { log("VariableDeclaration", node, node.name); }
    void visit(InterfaceBlock &node) override { log("InterfaceBlock", node, node.name); }
    void visit(FunctionDeclaration &node) override { log("FunctionDeclaration", node, node.name); }
    void visit(Conditional &node) override { log("Conditional", node, ""); }
    void visit(Iteration &node) override { log("Iteration", node, ""); }
    void visit(Passthrough &node) override { log("Passthrough", node, ""); }
    void visit(Return &node) override { log("Return", node, ""); }
    void visit(Jump &node) override { log("Jump", node, node.keyword); }

private:
    template<class T>
    void log(const char *kind, T &node, const std::string &detail)
    {
        entries.push_back(detail.empty() ? kind : kind + (" " + detail));
        nodes.push_back(&node);
        Base::visit(node);
    }
};

} // namespace GlslTest
