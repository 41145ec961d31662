/*
 * Checks the node visitors on trees built by hand with the tree_builder helpers. A plain
 * NodeVisitor only dispatches the node it is called on, while a TraversingVisitor also descends
 * into children. VisitLog from visit_log.h records that descent as text entries. The tests check
 * that an Assignment reaches the BinaryExpression overload, the order in which every kind of node
 * and child is visited, and that each Block embedded in another node goes through visit(Block &).
 */
#include "tree_builder.h"
#include "visit_log.h"

#include <gtest/gtest.h>

using namespace GlslTest;

namespace {

using Log = std::vector<std::string>;

// It overrides only the BinaryExpression overload and, being a plain NodeVisitor, never descends
// into children.
struct BinaryCollector: NodeVisitor {
    using NodeVisitor::visit;
    std::vector<BinaryExpression *> seen;
    void visit(BinaryExpression &binary) override { seen.push_back(&binary); }
};

// Calling the base after recording keeps the traversal going, so blocks nested inside this one are
// reached too.
struct BlockCollector: TraversingVisitor {
    using TraversingVisitor::visit;
    std::vector<const Block *> seen;
    void visit(Block &block) override
    {
        seen.push_back(&block);
        TraversingVisitor::visit(block);
    }
};

} // namespace

TEST(NodeVisitor, AssignmentsReachTheBinaryExpressionOperation)
{
    NodePtr<Assignment> assignment = assign(ref("a"), ref("b"), "+=");
    NodePtr<BinaryExpression> sum = binary(ref("a"), "+", ref("b"));
    BinaryCollector collector;
    // An Assignment is recorded by the BinaryExpression overload, so the first entry is the
    // assignment node itself.
    assignment->visit(collector);
    sum->visit(collector);
    EXPECT_EQ(collector.seen, (std::vector<BinaryExpression *>{assignment.get(), sum.get()}));

    // Nothing else is handled: a plain NodeVisitor does not descend.
    NodePtr<ExpressionStatement> statement = expr(assign(ref("a"), ref("b")));
    // ExpressionStatement has no override here and the base does not descend, so the assignment
    // inside it is never seen and the count stays 2.
    statement->visit(collector);
    EXPECT_EQ(collector.seen.size(), 2u);
}

TEST(TraversingVisitor, VisitsEveryChildInOrder)
{
    // w gets a size, an initializer and, below, a layout; the expected log orders them layout,
    // initializer, size.
    NodePtr<VariableDeclaration> weights = array("float", "w", lit("2"), call("float[2]", lit("0.5"), lit("0.5")));
    weights->layout = layout({{"location", "1"}});
    // The loop has all four parts: initializer, condition, loop expression and body.
    NodePtr<Iteration> counted = for_loop(var("int", "i", lit("0")), binary(ref("i"), "<", lit("2")),
                                          postfix(ref("i"), "++"), block(jump("continue")));
    // One stage holds a statement of every kind, so a single traversal covers every visit overload
    // that VisitLog logs.
    Stage geometry = stage(
        GEOMETRY, import("shadow"), precision("highp", "float"), interface_layout("in", {{"triangles", ""}}),
        struct_decl("Light", var("vec3", "position")), interface_block("uniform", "Lights", var("vec3", "colour")),
        std::move(weights),
        function("float", "f", params(interface_var("in", "float", "x"), var("float", "y")),
                 block(ret(paren(unary("-", ref("x")))))),
        function("void", "main", params(),
                 block(if_else(ref("c"), block(expr(assign(member(ref("v"), "xy"), call("f", lit("1"), lit("2"))))),
                               block(jump("discard"))),
                       std::move(counted), for_loop(nullptr, ref("c"), nullptr, block()),
                       while_loop(ref("c"), block(jump("break"))), passthrough(lit("0")), passthrough(), ret())));

    VisitLog log;
    // Traversal starts at the stage's content Block, which is the first entry.
    log.visit(geometry.content);
    EXPECT_EQ(log.entries, (Log{
                               "Block",
                               "Import shadow",
                               "Precision float",
                               "InterfaceLayout in",
                               "Layout",
                               "StructDeclaration Light",
                               "Block",
                               "VariableDeclaration position",
                               "InterfaceBlock Lights",
                               "Block",
                               "VariableDeclaration colour",
                               // layout, initializer, then size
                               "VariableDeclaration w",
                               "Layout",
                               "FunctionCall float[2]",
                               "Literal 0.5",
                               "Literal 0.5",
                               "Literal 2",
                               // parameters, then body
                               "FunctionDeclaration f",
                               "VariableDeclaration x",
                               "VariableDeclaration y",
                               "Block",
                               "Return",
                               "ParenthesizedExpression",
                               "UnaryExpression -",
                               "VariableReference x",
                               "FunctionDeclaration main",
                               "Block",
                               "Conditional",
                               "VariableReference c",
                               "Block",
                               "ExpressionStatement",
                               "Assignment =",
                               "MemberAccess xy",
                               "VariableReference v",
                               "FunctionCall f",
                               "Literal 1",
                               "Literal 2",
                               "Block",
                               "Jump discard",
                               "Iteration",
                               "VariableDeclaration i",
                               "Literal 0",
                               "BinaryExpression <",
                               "VariableReference i",
                               "Literal 2",
                               "UnaryExpression ++",
                               "VariableReference i",
                               "Block",
                               "Jump continue",
                               // no initialiser: the condition first
                               "Iteration",
                               "VariableReference c",
                               "Block",
                               "Iteration",
                               "VariableReference c",
                               "Block",
                               "Jump break",
                               "Passthrough",
                               "Literal 0",
                               "Passthrough",
                               "Return",
                           }));
}

TEST(TraversingVisitor, EveryEmbeddedBlockReachesTheBlockOperation)
{
    Stage vertex = stage(VERTEX, struct_decl("Light", var("vec3", "position")),
                         interface_block("out", "Varyings", var("vec3", "normal")),
                         function("void", "main", params(),
                                  block(if_else(ref("c"), block(jump("discard")), block(jump("discard"))),
                                        while_loop(ref("c"), block()))));
    // main is the third top-level statement, at index 2 after the struct and the interface block.
    FunctionDeclaration &main = nth<FunctionDeclaration>(vertex.content, 2);
    Conditional &branch = nth<Conditional>(main.body, 0);
    BlockCollector collector;
    collector.visit(vertex.content);
    // Expected order: the content block, the struct members, the interface members, main's body,
    // the branch body, the else body, then the while loop body.
    EXPECT_EQ(collector.seen,
              (std::vector<const Block *>{&vertex.content, &nth<StructDeclaration>(vertex.content, 0).members,
                                          &nth<InterfaceBlock>(vertex.content, 1).members, &main.body, &branch.body,
                                          &branch.else_body, &nth<Iteration>(main.body, 1).body}));

    VisitLog log;
    Block empty;
    // An empty block still gives exactly one entry for itself.
    log.visit(empty);
    EXPECT_EQ(log.entries, Log{"Block"});
}
