/*
 * Tests BlockModifier through Rewriter, a subclass that, for each visited one-name statement,
 * queues statements in insert_nodes, sets remove_node, or does both. The cases show four things.
 * Queued statements land before the visited one. remove_node drops that statement so the queue
 * takes its place. Only original statements are visited. The pass works inside nested blocks and
 * keeps the very nodes it queued or left in place.
 */
#include "gl/programs/compiler/syntax/block_modifier.h"

#include "tree_builder.h"

#include <gtest/gtest.h>

#include <map>

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

namespace {

using Names = std::vector<std::string>;

// Statements are expression statements of one name; the name says what the
// pass does on visiting it:
//   "two": replaced by "a1" and "a2";  "pre": gets "p" in front;
//   "del": erased;  anything else: left alone.
class Rewriter: public ProgramCompiler::BlockModifier {
public:
    using BlockModifier::visit;

    // Names in visiting order, compared with the input to show that inserted statements are not
    // visited.
    Names visited;
    // Raw pointers to each queued statement, so the test can find the same objects in the tree
    // afterwards.
    std::vector<const Statement *> queued;

    void visit(VariableReference &reference) override
    {
        visited.push_back(reference.name);
        if (reference.name == "two") {
            queue("a1");
            queue("a2");
            remove_node = true;
        } else if (reference.name == "pre") {
            queue("p");
        } else if (reference.name == "del") {
            remove_node = true;
        }
    }

private:
    void queue(const char *name)
    {
        // The pointer is read right after the push, while back() is still this node.
        insert_nodes.push_back(expr(ref(name)));
        queued.push_back(insert_nodes.back().get());
    }
};

// A block of expression statements, one per name.
Block statements(const Names &names)
{
    Block block;
    for (const std::string &name: names)
        block.statements.push_back(expr(ref(name)));
    return block;
}

// The reference dynamic_casts throw std::bad_cast if the pass left any other kind of statement in
// the block.
Names names(const Block &block)
{
    Names names;
    for (const RefPtr<Statement> &statement: block.statements)
        names.push_back(dynamic_cast<VariableReference &>(*dynamic_cast<ExpressionStatement &>(*statement).expression).name);
    return names;
}

} // namespace

TEST(BlockModifier, QueuedStatementsGoInFrontAndRemovalReplaces)
{
    struct Case {
        Names before;
        Names after;
    };
    // Trace of {"s", "del", "pre", "del"}: s stays, the first del goes, pre gets p in front, and
    // the last del goes, giving {"s", "p", "pre"}.
    const Case cases[] = {
        {{"s", "two", "t"}, {"s", "a1", "a2", "t"}},
        {{"pre", "t"}, {"p", "pre", "t"}},
        {{"s", "two"}, {"s", "a1", "a2"}},
        {{"two", "two"}, {"a1", "a2", "a1", "a2"}},
        {{"del", "del", "del"}, {}},
        {{"s", "del", "pre", "del"}, {"s", "p", "pre"}},
        {{}, {}},
    };
    for (const Case &c: cases) {
        Block block = statements(c.before);
        Rewriter rewriter;
        rewriter.visit(block);
        EXPECT_EQ(names(block), c.after) << ::testing::PrintToString(c.before);
        // Every original statement is visited once, no inserted one.
        EXPECT_EQ(rewriter.visited, c.before);
    }
}

TEST(BlockModifier, KeepsTheNodesItMovesAndWorksAtAnyDepth)
{
    NodePtr<ExpressionStatement> kept = expr(ref("pre"));
    NodePtr<ExpressionStatement> following = expr(ref("t"));
    // The statements sit two levels down, in the branches of a conditional inside main.
    Stage fragment = stage(FRAGMENT, function("void", "main", params(),
                                              block(if_else(ref("c"), block(expr(ref("two")), share(following)),
                                                            block(share(kept))))));
    Rewriter rewriter;
    rewriter.apply(fragment);

    Conditional &branch = nth<Conditional>(nth<FunctionDeclaration>(fragment.content, 0).body, 0);
    EXPECT_EQ(names(branch.body), (Names{"a1", "a2", "t"}));
    EXPECT_EQ(names(branch.else_body), (Names{"p", "pre"}));
    // The condition "c" is visited too, as a reference, before the branch bodies.
    EXPECT_EQ(rewriter.visited, (Names{"c", "two", "t", "pre"}));
    // The tree holds the very statements that were queued and kept.
    ASSERT_EQ(rewriter.queued.size(), 3u);
    EXPECT_EQ(&nth(branch.body, 0), rewriter.queued[0]);
    EXPECT_EQ(&nth(branch.body, 1), rewriter.queued[1]);
    EXPECT_EQ(&nth(branch.body, 2), following.get());
    EXPECT_EQ(&nth(branch.else_body, 0), rewriter.queued[2]);
    EXPECT_EQ(&nth(branch.else_body, 1), kept.get());
    // A count of 2 means the local and the tree hold the same statement, so it was kept in place
    // rather than copied.
    EXPECT_EQ(kept.count_word(), 2u);
}
