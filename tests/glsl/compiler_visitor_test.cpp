/*
 * Tests two parts of the compiler's Visitor base. apply sets the stage while it visits and
 * restores the previous one afterwards, also when the visit throws. NodeGatherer collects the
 * nodes of one type in visiting order. StageProbe records the current stage at every jump
 * statement and throws at a discard to drive the exception case.
 */
#include "gl/programs/compiler/syntax/node_gatherer.h"
#include "gl/programs/compiler/syntax/visitor.h"

#include "tree_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

namespace {

// Notes the stage current at each Jump; throws at a "discard".
class StageProbe: public ProgramCompiler::Visitor {
public:
    using Visitor::visit;

    // One entry per Jump visited, holding the value of stage at that moment.
    std::vector<Stage *> seen;

    void visit(Jump &jump) override
    {
        seen.push_back(stage);
        if (jump.keyword == "discard")
            throw std::runtime_error("discard");
    }
};

} // namespace

TEST(CompilerVisitor, ApplyRestoresThePreviousStageAlsoWhenTheVisitThrows)
{
    Stage shared = stage(SHARED);
    // The break sits inside a loop body, so the probe only reaches it through nested statements.
    Stage vertex = stage(VERTEX, function("void", "main", params(), block(while_loop(ref("c"), block(jump("break"))))));
    Stage fragment = stage(FRAGMENT, function("void", "main", params(), block(jump("discard"))));

    StageProbe probe;
    EXPECT_EQ(probe.get_stage(), nullptr);
    probe.apply(vertex);
    EXPECT_EQ(probe.seen, std::vector<Stage *>{&vertex});
    EXPECT_EQ(probe.get_stage(), nullptr);

    // A stage set before apply must come back after the throw, rather than being left null.
    probe.set_stage(&shared);
    EXPECT_THROW(probe.apply(fragment), std::runtime_error);
    EXPECT_EQ(probe.seen, (std::vector<Stage *>{&vertex, &fragment}));
    EXPECT_EQ(probe.get_stage(), &shared);
}

TEST(CompilerVisitor, GathererReturnsTheNodesInVisitingOrder)
{
    NodePtr<Import> first = import("shadow");
    NodePtr<Import> second = import("lighting");
    Stage shared = stage(SHARED, share(first), uniform("float", "k"), share(second));

    // The uniform between the two imports is passed over.
    std::vector<Import *> imports = ProgramCompiler::apply<ProgramCompiler::NodeGatherer<Import>>(shared);
    EXPECT_EQ(imports, (std::vector<Import *>{first.get(), second.get()}));

    // A gathered node is entered too: calls nested in a call are found.
    Stage vertex = stage(VERTEX, var("float", "x", call("f", call("g"), lit("1"))));
    std::vector<FunctionCall *> calls = ProgramCompiler::apply<ProgramCompiler::NodeGatherer<FunctionCall>>(vertex);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]->name, "f");
    EXPECT_EQ(calls[1]->name, "g");
}
