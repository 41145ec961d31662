/*
 * Tests that NodeRemover, applied to one Stage with a set of node pointers, takes those nodes out
 * of the stage's tree, out of its interface maps and out of cross-stage links, and can hand its
 * set back. Each test builds a tree with the tree_builder helpers and keeps shared handles to the
 * nodes it wants to inspect afterwards. It then applies the remover and compares a VisitLog walk
 * of the stage content with the expected visit order.
 */
#include "gl/programs/compiler/syntax/node_remover.h"

#include "tree_builder.h"
#include "visit_log.h"

#include <gtest/gtest.h>

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

namespace {

using Log = std::vector<std::string>;

// Walks the block with a VisitLog and returns the recorded names in visit order, so one
// expectation can check the whole tree that remains.
Log entries(Block &block)
{
    VisitLog log;
    log.visit(block);
    return log.entries;
}

} // namespace

TEST(NodeRemover, RemovesAFunctionTogetherWithItsNestedStatement)
{
    // share keeps a handle to the statement so it can go in the set and be inspected after its
    // function has left the stage.
    NodePtr<Statement> nested = expr(assign(ref("x"), lit("1")));
    // The body holds the nested statement and a return, so a size of 1 afterwards shows the nested
    // statement was taken out of this body.
    NodePtr<FunctionDeclaration> helper = function("void", "helper", params(), block(share(nested), ret()));
    Stage vertex = stage(VERTEX, uniform("float", "x"), share(helper), function("void", "main", params(), block()));

    // Both the function and a statement inside it are in one set; the log shows that neither the
    // helper nor its body remains in the stage.
    ProgramCompiler::apply<ProgramCompiler::NodeRemover>(vertex, ProgramCompiler::NodeSet{nested.get(), helper.get()});
    EXPECT_EQ(entries(vertex.content),
              (Log{"Block", "VariableDeclaration x", "FunctionDeclaration main", "Block"}));
    // The nested statement went first, while its function was still there.
    EXPECT_EQ(helper->body.statements.size(), 1u);
    EXPECT_EQ(helper.count_word(), 1u);
}

// The optimiser keeps one set from round to round.
TEST(NodeRemover, GivesItsSetBack)
{
    NodePtr<FunctionDeclaration> helper = function("void", "helper", params(), block());
    Stage vertex = stage(VERTEX, share(helper), function("void", "main", params(), block()));
    // The remover is built from a PointerSet over this vector rather than through apply, so the
    // set can be taken back with release once it has run.
    const std::vector<Node *> removed{helper.get()};
    ProgramCompiler::NodeRemover remover(PointerSet<Node>{removed});
    remover.apply(vertex);
    EXPECT_EQ(entries(vertex.content), (Log{"Block", "FunctionDeclaration main", "Block"}));
    // release returns the same set after the removal: one entry, still the helper's pointer.
    const PointerSet<Node> set = remover.release();
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.contains(helper.get()));
}

TEST(NodeRemover, GlobalOutputLeavesItsBlockMapsAndLink)
{
    Module module;
    Stage &vertex = add_stage(module, stage(VERTEX, output("vec3", "normal"), output("vec2", "uv")));
    Stage &fragment = add_stage(module, stage(FRAGMENT, input("vec3", "normal"), input("vec2", "uv")));
    // Pairs the i-th vertex output with the i-th fragment input in both directions and registers
    // each in its stage's map under its name.
    for (std::size_t i = 0; i < 2; ++i) {
        auto &out = nth<VariableDeclaration>(vertex.content, i);
        auto &in = nth<VariableDeclaration>(fragment.content, i);
        vertex.out_variables[out.name] = &out;
        fragment.in_variables[in.name] = &in;
        out.linked_declaration = &in;
        in.linked_declaration = &out;
    }
    auto &normal_out = nth<VariableDeclaration>(vertex.content, 0);
    auto &normal_in = nth<VariableDeclaration>(fragment.content, 0);
    auto &uv_out = nth<VariableDeclaration>(vertex.content, 1);
    auto &uv_in = nth<VariableDeclaration>(fragment.content, 1);

    // Only the vertex stage is given to the remover, so the expectations that follow show which
    // parts of the fragment stage it touches: normal_in loses its link, while uv keeps its link
    // and fragment.in_variables keeps both entries.
    ProgramCompiler::apply<ProgramCompiler::NodeRemover>(vertex, ProgramCompiler::NodeSet{&normal_out});
    EXPECT_EQ(entries(vertex.content), (Log{"Block", "VariableDeclaration uv"}));
    EXPECT_EQ(vertex.out_variables, (decltype(vertex.out_variables){{"uv", &uv_out}}));
    EXPECT_EQ(normal_in.linked_declaration, nullptr);
    EXPECT_EQ(uv_in.linked_declaration, &uv_out);
    EXPECT_EQ(fragment.in_variables.size(), 2u);
}

TEST(NodeRemover, DropsInitializersAndLoopInitialisers)
{
    NodePtr<VariableDeclaration> scaled = var("float", "s", binary(ref("x"), "*", lit("2.0")));
    // nullptr fills the loop expression slot; the body holds a statement to be removed and a break
    // that stays.
    NodePtr<Iteration> loop = for_loop(var("int", "i", lit("0")), ref("c"), nullptr, block(expr(ref("dead")), jump("break")));
    // The set names parts of a declaration and of a loop rather than whole statements: an
    // initializer, a loop init statement and one body statement.
    ProgramCompiler::NodeSet doomed{scaled->initializer.get(), loop->init_statement.get(), loop->body.statements.front().get()};
    Stage fragment = stage(FRAGMENT, function("void", "main", params(), block(share(scaled), share(loop))));

    ProgramCompiler::apply<ProgramCompiler::NodeRemover>(fragment, doomed);
    EXPECT_EQ(entries(fragment.content), (Log{"Block", "FunctionDeclaration main", "Block", "VariableDeclaration s",
                                              "Iteration", "VariableReference c", "Block", "Jump break"}));
    // The initializer and init statement pointers are expected to be null, while their declaration
    // and loop stay in the log.
    EXPECT_FALSE(scaled->initializer);
    EXPECT_FALSE(loop->init_statement);
}

// A local that shadows a stage input is not the input.
TEST(NodeRemover, ShadowingLocalLeavesTheStageInterfaceAlone)
{
    NodePtr<VariableDeclaration> attribute = input("vec3", "position");
    NodePtr<VariableDeclaration> local = var("vec3", "position", ref("offset"));
    Stage vertex = stage(VERTEX, share(attribute), function("void", "main", params(), block(share(local))));
    // The input is registered under the same name the local uses, with a location, so removing the
    // local by name lookup would wrongly clear these entries.
    vertex.in_variables["position"] = attribute.get();
    vertex.locations["position"] = 3;

    // Only the local is in the set; both interface maps must still point at the input and its
    // location 3.
    ProgramCompiler::apply<ProgramCompiler::NodeRemover>(vertex, ProgramCompiler::NodeSet{local.get()});
    EXPECT_EQ(vertex.in_variables.at("position"), attribute.get());
    EXPECT_EQ(vertex.locations.at("position"), 3u);
    EXPECT_TRUE(nth<FunctionDeclaration>(vertex.content, 1).body.statements.empty());

    // The input itself takes its location along.
    ProgramCompiler::apply<ProgramCompiler::NodeRemover>(vertex, ProgramCompiler::NodeSet{attribute.get()});
    EXPECT_TRUE(vertex.in_variables.empty());
    EXPECT_TRUE(vertex.locations.empty());
}
