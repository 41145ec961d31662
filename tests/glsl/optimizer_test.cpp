// The optimising passes over prepared stages, checked on the printed text
// and by the validator. The same fixtures are drawn on the real GL in
// driver/optimizer_behaviour_test.cpp.

#include "optimized.h"

#include "gl/programs/compiler/optimize/constant_condition_eliminator.h"
#include "gl/programs/compiler/optimize/expression_evaluator.h"
#include "gl/programs/compiler/optimize/inlineable_function_locator.h"
#include "gl/programs/compiler/optimize/unused_function_locator.h"
#include "gl/programs/compiler/optimize/unused_variable_locator.h"
#include "gl/programs/compiler/parse/program_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;
using Orv::Testing::GlslCheck;
using Orv::Testing::validate_glsl;

// The fragment stage of each fixture, optimised.
const std::map<std::string, std::string> fragment_goldens = {
    {"feature switch off",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "vec4 fogged(vec4 c)\n"
                                  "{\n"
                                  "  return c;\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  color = fogged(vec4(x, 0.5, 0.25, 1.0));\n"
                                  "}\n"},
    {"feature switch on",
                                  "#version 330\n"
                                  "const float fog_level = 0.75;\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "vec4 fogged(vec4 c)\n"
                                  "{\n"
                                  "  return mix(c, vec4(fog_level), 0.5);\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  color = fogged(vec4(x, 0.5, 0.25, 1.0));\n"
                                  "}\n"},
    {"local assigned before its test",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  const float base = 0.25;\n"
                                  "  bool bright = false;\n"
                                  "  if(x>0.5)\n"
                                  "    bright = true;\n"
                                  "  if(bright)\n"
                                  "    color = vec4(1.0);\n"
                                  "  else\n"
                                  "    color = vec4(base);\n"
                                  "}\n"},
    {"loops",
                                  "#version 330\n"
                                  "uniform int n;\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float sum = 0.0;\n"
                                  "  for(int i = 0; i<n; ++i)\n"
                                  "    sum += 0.125;\n"
                                  "  bool first = true;\n"
                                  "  for(int i = 0; i<n; ++i)\n"
                                  "  {\n"
                                  "    if(first)\n"
                                  "      sum += 0.25;\n"
                                  "    sum += 0.0625;\n"
                                  "    first = false;\n"
                                  "  }\n"
                                  "  color = vec4(sum, x, 0.0, 1.0);\n"
                                  "}\n"},
    {"nested constant conditions",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  color = vec4(x);\n"
                                  "}\n"},
    {"inlined accessors",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "float half_level()\n"
                                  "{\n"
                                  "  return x*0.5;\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float once = (x+0.25)*0.5;\n"
                                  "  color = vec4(once, half_level(), half_level()+0.25, 1.0);\n"
                                  "}\n"},
    {"overwritten values",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  vec4 c;\n"
                                  "  c = vec4(x);\n"
                                  "  c.x = 0.125;\n"
                                  "  c.y = 0.375;\n"
                                  "  float a[2];\n"
                                  "  a[0] = x;\n"
                                  "  a[1] = 0.5;\n"
                                  "  color = c+vec4(a[0], a[1], 0.0, 0.0);\n"
                                  "}\n"},
    {"writes in branches",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float both;\n"
                                  "  float one = 0.25;\n"
                                  "  float read = 0.375;\n"
                                  "  if(x>0.5)\n"
                                  "  {\n"
                                  "    both = 1.0;\n"
                                  "    one = 0.5;\n"
                                  "    read = 0.0;\n"
                                  "  }\n"
                                  "  else\n"
                                  "  {\n"
                                  "    both = 0.75;\n"
                                  "  }\n"
                                  "  color = vec4(both, one, read, 1.0);\n"
                                  "}\n"},
    {"blocks, structs and prototypes",
                                  "#version 330\n"
                                  "struct Light\n"
                                  "{\n"
                                  "  vec4 tint;\n"
                                  "};\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "float shade(float v)\n"
                                  "{\n"
                                  "  return v;\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  Light light;\n"
                                  "  light.tint = vec4(x);\n"
                                  "  color = light.tint*shade(0.5);\n"
                                  "}\n"},
    {"out parameter",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void shade(out vec4 c)\n"
                                  "{\n"
                                  "  c = vec4(0.25, x, 0.5, 1.0);\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  shade(color);\n"
                                  "}\n"},
    {"loop that may not run",
                                  "#version 330\n"
                                  "uniform int n;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  vec4 last = vec4(0.0, 0.0, 1.0, 1.0);\n"
                                  "  for(int i = 0; i<n; ++i)\n"
                                  "    last = vec4(float(i)*0.25);\n"
                                  "  color = last;\n"
                                  "}\n"},
    {"global read by a call",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "vec4 acc;\n"
                                  "vec4 saved;\n"
                                  "void add_half()\n"
                                  "{\n"
                                  "  saved = acc+vec4(0.5);\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  acc = vec4(x*0.25);\n"
                                  "  add_half();\n"
                                  "  acc = vec4(0.0);\n"
                                  "  color = saved+acc;\n"
                                  "}\n"},
    {"accessor reading a name a local hides",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "float level()\n"
                                  "{\n"
                                  "  return x;\n"
                                  "}\n"
                                  "float scaled_level()\n"
                                  "{\n"
                                  "  return level();\n"
                                  "}\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float early = (x*0.5);\n"
                                  "  float x = 0.125;\n"
                                  "  color = vec4(scaled_level(), x, early, 1.0);\n"
                                  "}\n"},
    {"folded branches declaring names",
                                  "#version 330\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float k = x;\n"
                                  "  if(true)\n"
                                  "  {\n"
                                  "    float k = 0.5;\n"
                                  "    color = vec4(k, x, 0.0, 1.0);\n"
                                  "  }\n"
                                  "  float t = 0.25;\n"
                                  "  color.w = t;\n"
                                  "  if(true)\n"
                                  "  {\n"
                                  "    float x = 0.75;\n"
                                  "    color.y = x;\n"
                                  "  }\n"
                                  "  color.z = k;\n"
                                  "}\n"},
    {"unread fragment input",
                                  "#version 330\n"
                                  "in float shade;\n"
                                  "out vec4 color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  color = vec4(shade);\n"
                                  "}\n"},
};

// Builds the fixture texts into a prepared module with the interface passes, runs the whole-module
// optimize over it and prints one stage. The default of FRAGMENT is what lets the fixture test
// compare its result straight against fragment_goldens. Because optimize works on the module and
// not on one stage, removals driven by another stage, such as an output nothing reads, are already
// done when the stage is printed.
std::string optimized_code(const std::vector<std::string> &texts, StageType type = FRAGMENT)
{
    // The passes are given at construction, so the optimizer only ever sees a module that has
    // already been through them.
    Prepared prepared(texts, interface_passes());
    // Runs before the print below; printing first would show the unoptimised text.
    optimize(prepared.module);
    return prepared.code(type);
}

// Every fixture name must be a key of fragment_goldens: map::at throws std::out_of_range for a
// missing name, and gtest reports that as a failure of this test instead of a silent skip.
TEST(Optimizer, FixturesPrintAsExpected)
{
    // The streamed name labels which fixture failed, since all fixtures share this one assertion.
    for (const OptimizerFixture &fixture: optimizer_fixtures())
        EXPECT_EQ(optimized_code(fixture.texts), fragment_goldens.at(fixture.name)) << fixture.name;
}

// A block holding an array of size zero is no valid GLSL: only its removal
// makes the stage compile.
const char *const zero_size_block = "uniform Unused { vec4 items[0]; };\n"
                                    "void main()\n"
                                    "{\n"
                                    "  color = vec4(x);\n"
                                    "}\n";

// Collects the text of every stage of every optimised fixture, then the zero-size block once
// before and once after optimising. It sends them all to the validator in a single call and
// expects every text to pass except the unoptimised zero-size block. This shows that the optimiser
// both keeps valid stages valid and can make an invalid one valid.
TEST(Optimizer, OptimizedFixturesPassTheValidator)
{
    // The order of pushes matters: the check at the end finds the failing text by its position, so
    // the two zero-size texts must be the last two, with the unoptimised one first.
    std::vector<Orv::Testing::GlslText> texts;
    // Every stage of each fixture is validated, not only the fragment stage that the goldens
    // cover.
    for (const OptimizerFixture &fixture: optimizer_fixtures()) {
        // A fresh Prepared for each fixture, so no fixture sees another's optimised module.
        Prepared prepared(fixture.texts, interface_passes());
        optimize(prepared.module);
        // texts() yields every stage, so a vertex stage changed by a cross-stage removal is
        // checked as well.
        for (const Orv::Testing::GlslText &text: prepared.texts())
            texts.push_back(text);
    }
    // fixture_source adds the declarations the block's main relies on, such as x and color.
    Prepared zero({fixture_source(zero_size_block)}, interface_passes());
    // Printed before optimize, this is the text expected to fail, and it ends up at index size-2.
    texts.push_back(glsl_text(FRAGMENT, zero.print(FRAGMENT)));
    // Optimising the module is what should drop the unreferenced block.
    optimize(zero.module);
    // Checking that the block's name is absent shows the block itself was removed, not just its
    // array member.
    EXPECT_EQ(zero.code(FRAGMENT).find("Unused"), std::string::npos);
    // Pushed last, this optimised text must validate like every fixture text.
    texts.push_back(glsl_text(FRAGMENT, zero.print(FRAGMENT)));

    // The loop below pairs checks[i] with texts[i], so it relies on validate_glsl returning one
    // check per text in the order given.
    const std::vector<GlslCheck> checks = validate_glsl(texts);
    // At least two texts were pushed above, so size()-2 names the unoptimised zero-size text.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // The unoptimised zero-size block is the one text that must fail.
        const bool valid = i != checks.size() - 2;
        // On a mismatch the message shows the full text and the validator's log, so the failing
        // stage can be read directly.
        EXPECT_EQ(checks[i].valid, valid) << texts[i].text << "\n" << checks[i].log;
    }
}

// Runs the whole optimize on the fixture where removing a fragment input makes a vertex output
// unused. After a later stage removes something, optimize starts again from the first stage, so
// the vertex stage is looked at again.
TEST(Optimizer, RemovalRestartsAtTheFirstStage)
{
    // Takes the last fixture by position, so the list's order matters here.
    const OptimizerFixture &fixture = optimizer_fixtures().back();
    // ASSERT instead of EXPECT: if the fixtures were reordered, the checks below would run on the
    // wrong program.
    ASSERT_EQ(std::string(fixture.name), "unread fragment input");
    // Only the interface passes have run, so fed still links the two stages at this point.
    Prepared prepared(fixture.texts, interface_passes());
    // Vertex: the output nobody declares goes; vertex again: nothing;
    // fragment: the unread input goes and unlinks fed; vertex: fed goes
    // with its assignment; then a round of each stage removes nothing.
    EXPECT_EQ(optimize(prepared.module), 6u);
    // shade stays because the fragment stage still reads it. Only fed and the statement that wrote
    // it are gone from the vertex text.
    EXPECT_EQ(prepared.code(VERTEX), "#version 330\n"
                                     "uniform float x;\n"
                                     "layout(location=0) in vec2 corner;\n"
                                     "out float shade;\n"
                                     "void main()\n"
                                     "{\n"
                                     "  gl_Position = vec4(corner, 0.0, 1.0);\n"
                                     "  shade = x;\n"
                                     "}\n");
    // The stage's own interface maps must also lose fed, not only the printed text. A stale entry
    // could link stages through a name that is no longer declared.
    EXPECT_EQ(prepared.stage(VERTEX).out_variables.count("fed"), 0u);
    // The same holds for the fragment side of the link.
    EXPECT_EQ(prepared.stage(FRAGMENT).in_variables.count("fed"), 0u);
}

// Shows that one optimize_stage round does not reach a fixed point. Folding if(a) exposes if(!a)
// only after the round's fold has run, so it takes the whole optimize, which repeats rounds, to
// remove it.
TEST(Optimizer, FoldedBranchIsFoldedAgainInALaterRound)
{
    Prepared prepared({fixture_source("const bool a = true;\n"
                                      "void main()\n"
                                      "{\n"
                                      "  if(a)\n"
                                      "  {\n"
                                      "    if(!a)\n"
                                      "      color = vec4(1.0);\n"
                                      "  }\n"
                                      "  color = vec4(x);\n"
                                      "}\n")},
                      interface_passes());
    // optimize_stage is called on the stage directly, so only this one stage gets a round.
    Stage &fragment = prepared.stage(FRAGMENT);
    // The first round folds the outer conditional only; the inner one's
    // write may still be overwritten, so the round removes it.
    EXPECT_TRUE(ProgramCompiler::optimize_stage(fragment));
    // After one round the inner conditional is still there. Its text matches what the source
    // spelled.
    EXPECT_NE(prepared.code(FRAGMENT).find("if(!a)"), std::string::npos);
    // optimize keeps running rounds until one changes nothing, so it takes up the conditional that
    // the first round left.
    optimize(prepared.module);
    EXPECT_EQ(prepared.code(FRAGMENT).find("if("), std::string::npos);
}

// The round asks the eliminator instead of counting branches again.
TEST(ConstantConditionEliminator, SaysWhetherItFolded)
{
    // a is a constant true, so if(a) folds. The loop is included as a construct that the
    // eliminator must leave in place.
    Prepared prepared({fixture_source("const bool a = true;\n"
                                      "void main()\n"
                                      "{\n"
                                      "  if(a)\n"
                                      "    color = vec4(1.0);\n"
                                      "  for(int i = 0; i < 2; ++i)\n"
                                      "    color += vec4(x);\n"
                                      "}\n")},
                      interface_passes());
    Stage &fragment = prepared.stage(FRAGMENT);
    // Each call builds a new eliminator, so folded() reports only that visit's work and never a
    // result carried over from the earlier call. set_stage must come before visit.
    auto run = [&fragment] {
        ProgramCompiler::ConstantConditionEliminator eliminator;
        eliminator.set_stage(&fragment);
        eliminator.visit(fragment.content);
        return eliminator.folded();
    };
    // The first visit folds if(a), so folded() is true.
    EXPECT_TRUE(run());
    EXPECT_EQ(prepared.code(FRAGMENT).find("if("), std::string::npos);
    // The loop runs: nothing is left to fold.
    EXPECT_FALSE(run());
    // The second visit left the loop in place while reporting no fold.
    EXPECT_NE(prepared.code(FRAGMENT).find("for("), std::string::npos);
}

// The round lets the function locator follow the variable locator's walk:
// it must find what a walk of its own finds, also after assume_removed,
// which numbers the removable nodes through the walk it followed.
TEST(UnusedFunctionLocator, FollowingAnotherWalkFindsTheSame)
{
    // main calls neither function and outer calls inner. So a first look finds only outer, and
    // inner becomes unused only once outer is taken as gone.
    Prepared prepared({fixture_source("float inner()\n"
                                      "{\n"
                                      "  return x;\n"
                                      "}\n"
                                      "float outer()\n"
                                      "{\n"
                                      "  return inner();\n"
                                      "}\n"
                                      "void main()\n"
                                      "{\n"
                                      "  color = vec4(x);\n"
                                      "}\n")},
                      interface_passes());
    Stage &fragment = prepared.stage(FRAGMENT);
    // The reference result: a locator that walks the stage by itself.
    ProgramCompiler::UnusedFunctionLocator alone;
    alone.apply(fragment);
    // The follower makes no walk of its own. It is told to follow variables before that locator's
    // apply, which is the only walk made here.
    ProgramCompiler::UnusedVariableLocator variables;
    ProgramCompiler::UnusedFunctionLocator follower;
    follower.follow(variables);
    // Only the variable locator is applied. Any result the follower has must come from this walk.
    variables.apply(fragment);

    // Turns found nodes into names so that the two locators can be compared on names, not node
    // pointers. The reference dynamic_cast throws std::bad_cast if a locator reports a node that
    // is not a function declaration.
    auto names = [](const std::vector<Node *> &found) {
        std::vector<std::string> result;
        for (Node *node: found)
            result.push_back(dynamic_cast<FunctionDeclaration &>(*node).name);
        return result;
    };
    // inner is called from outer, so it is not reported yet.
    EXPECT_EQ(names(alone.get_result()), std::vector<std::string>{"outer"});
    EXPECT_EQ(names(follower.get_result()), std::vector<std::string>{"outer"});
    // Copies the list into its own vector, so both locators are given the same nodes even though
    // alone's own result may change when it assumes them removed.
    const std::vector<Node *> removed = alone.get_result();
    // With outer assumed removed, inner's only caller is gone, so inner is now reported.
    alone.assume_removed(removed);
    // The follower must renumber through the followed walk and reach the same answer as alone.
    follower.assume_removed(removed);
    EXPECT_EQ(names(alone.get_result()), std::vector<std::string>{"inner"});
    EXPECT_EQ(names(follower.get_result()), std::vector<std::string>{"inner"});
}

// The round lets the variables find first as if the uncalled functions
// were gone, and keeps its locators from stage to stage: a deferred find
// must give what a find and a second look give, and a reset locator what
// a new one gives.
TEST(UnusedVariableLocator, DeferredFindAndResetFindTheSame)
{
    // level is read only inside unused, which nothing calls. So the uniform counts as unused only
    // once that function is assumed removed.
    Prepared prepared({fixture_source("uniform float level;\n"
                                      "float unused()\n"
                                      "{\n"
                                      "  return level;\n"
                                      "}\n"
                                      "void main()\n"
                                      "{\n"
                                      "  color = vec4(x);\n"
                                      "}\n")},
                      interface_passes());
    Stage &fragment = prepared.stage(FRAGMENT);
    // Takes the vector by value and sorts the pointers, so results are compared as sets, whatever
    // order each locator found them in.
    auto sorted = [](std::vector<Node *> found) {
        std::sort(found.begin(), found.end());
        return found;
    };
    // First finds the uncalled functions whose removal the variable locators will assume.
    ProgramCompiler::UnusedFunctionLocator functions;
    functions.apply(fragment);
    const std::vector<Node *> uncalled = functions.get_result();
    // ASSERT stops the test if anything other than the one uncalled function is found, since the
    // expectations below depend on exactly that.
    ASSERT_EQ(uncalled.size(), 1u);

    // The reference: find first, then a second look with the uncalled function assumed removed.
    ProgramCompiler::UnusedVariableLocator looked_twice;
    looked_twice.apply(fragment);
    const std::vector<Node *> first_look = looked_twice.get_result();
    looked_twice.assume_removed(uncalled);
    // Sorted once here, so each walk below compares against the same ordering.
    const std::vector<Node *> expected = sorted(looked_twice.get_result());
    // Only the second look finds the uniform.
    ASSERT_NE(expected, sorted(first_look));

    // One locator is reused for both walks, so the second walk checks that reset leaves nothing
    // from the first.
    ProgramCompiler::UnusedVariableLocator deferred;
    for (int walk = 0; walk < 2; ++walk) {
        // reset comes before defer_find in each walk; the first walk also covers reset on a new
        // locator.
        deferred.reset();
        deferred.defer_find();
        deferred.apply(fragment);
        // With the find deferred, apply alone reports nothing.
        EXPECT_TRUE(deferred.get_result().empty());
        // Only here does the deferred locator find, now treating the function as already gone.
        deferred.assume_removed(uncalled);
        // Both walks must match the find-then-second-look result exactly.
        EXPECT_EQ(sorted(deferred.get_result()), expected) << "walk " << walk;
    }
}

// A single optimize_stage round must remove the whole chain: the uniform, the struct, both
// functions and the locals a, b, p and unread. It must also clear the assignment to unread inside
// the branch. A second round must then find nothing.
TEST(Optimizer, OneRoundRemovesWhatOnlyUnusedCodeUses)
{
    // Each layer is used only by the one after it: the uniform and the
    // struct by the functions, the functions by an initializer, the
    // locals by the next local's initializer, and the last local by
    // nothing. Removing them one layer at a time took five rounds.
    Prepared prepared({fixture_source("uniform float level;\n"
                                      "struct Pair { float a; float b; };\n"
                                      "float first(Pair p)\n"
                                      "{\n"
                                      "  return p.a*level;\n"
                                      "}\n"
                                      "float twice(Pair p)\n"
                                      "{\n"
                                      "  return first(p)*2.0;\n"
                                      "}\n"
                                      "void main()\n"
                                      "{\n"
                                      "  float a = x;\n"
                                      "  float b = a*0.5;\n"
                                      "  Pair p = Pair(b, a);\n"
                                      "  float unread = twice(p);\n"
                                      "  if(x>0.5)\n"
                                      "    unread = b;\n"
                                      "  color = vec4(x);\n"
                                      "}\n")},
                      interface_passes());
    // Works on the fragment stage alone, so the count of rounds is under the test's control.
    Stage &fragment = prepared.stage(FRAGMENT);
    // true because the round removed something.
    EXPECT_TRUE(ProgramCompiler::optimize_stage(fragment));
    // The conditional stays because x>0.5 is not constant. Only its body's write to the removed
    // unread goes, leaving empty braces.
    EXPECT_EQ(prepared.code(FRAGMENT), "#version 330\n"
                                       "uniform float x;\n"
                                       "out vec4 color;\n"
                                       "void main()\n"
                                       "{\n"
                                       "  if(x>0.5)\n"
                                       "  {\n"
                                       "  }\n"
                                       "  color = vec4(x);\n"
                                       "}\n");
    // false shows that the first round left nothing for a second round to remove.
    EXPECT_FALSE(ProgramCompiler::optimize_stage(fragment));
}

// The fragment stage of a compile for GLSL 3.30, printed.
std::string compiled_fragment(const std::string &text)
{
    // gl(3, 30) selects GLSL 3.30 both for this compile and for the print below.
    ProgramCompiler compiler(gl(3, 30));
    compiler.compile(text, "main");
    // Returns the first fragment stage found. A module without one gives the empty string, and
    // then the EXPECT_NE checks below fail, because find on an empty string returns npos.
    for (Stage &stage: compiler.get_module()->stages)
        if (stage.type == FRAGMENT)
            return print(stage, gl(3, 30));
    // Reached only when the compile produced no fragment stage.
    return std::string();
}

// Runs the full compile, not a bare optimize, and checks two effects that appear only in a later
// round. One is a branch that folds only after its parent folded. The other is a function that
// becomes inlineable only after another call to it is removed.
TEST(Optimizer, CompileFoldsAndInlinesWhatAnEarlierRoundUncovered)
{
    // The compile's rounds look again at a stage that the one before left
    // with nothing more to find. The inner conditional folds only in the
    // second round, and only then is y left unread.
    std::string code = compiled_fragment(fixture_source("const bool a = true;\n"
                                                        "void main()\n"
                                                        "{\n"
                                                        "  float y = 0.25;\n"
                                                        "  if(a)\n"
                                                        "  {\n"
                                                        "    if(y>0.5)\n"
                                                        "      color = vec4(y);\n"
                                                        "  }\n"
                                                        "  color = vec4(x);\n"
                                                        "}\n"));
    // Both conditionals are gone: if(a) folds in one round, and the inner if on y folds in the
    // next.
    EXPECT_EQ(code.find("if("), std::string::npos) << code;
    // No y anywhere: both its declaration and its initializer are removed once the branch that
    // read it is gone.
    EXPECT_EQ(code.find("y"), std::string::npos) << code;
    // The one statement that does not depend on the folds must still be there.
    EXPECT_NE(code.find("color = vec4(x);"), std::string::npos) << code;

    // Called once only after the first round, level is inlined in the
    // second and goes in the third.
    code = compiled_fragment(fixture_source("float level()\n"
                                            "{\n"
                                            "  return x*0.5;\n"
                                            "}\n"
                                            "void main()\n"
                                            "{\n"
                                            "  float unread = level();\n"
                                            "  color = vec4(level());\n"
                                            "}\n"));
    // Two calls at first. Removing unread leaves one call, which then gets inlined. After that
    // nothing calls level, so it is removed and its name is gone entirely.
    EXPECT_EQ(code.find("level"), std::string::npos) << code;
    // The inlined body appears wrapped in parentheses at the call site.
    EXPECT_NE(code.find("color = vec4((x*0.5));"), std::string::npos) << code;
}

// Each of ping, pong and self calls itself or the other, so none may be inlined even though each
// is called exactly once.
TEST(Optimizer, FunctionsThatCallThemselvesOrEachOther)
{
    // Never inlined; two functions that return each other's call end (each
    // is called once, so each is inlineable).
    const std::string code = optimized_code({fixture_source("float ping();\n"
                                                            "float pong()\n"
                                                            "{\n"
                                                            "  return ping();\n"
                                                            "}\n"
                                                            "float ping()\n"
                                                            "{\n"
                                                            "  return pong();\n"
                                                            "}\n"
                                                            "float self()\n"
                                                            "{\n"
                                                            "  return self();\n"
                                                            "}\n"
                                                            "void main()\n"
                                                            "{\n"
                                                            "  color = vec4(x*self());\n"
                                                            "}\n")});
    // The call of self is still there in main, so self was neither inlined nor removed as unused.
    EXPECT_NE(code.find("color = vec4(x*self());"), std::string::npos) << code;
}

// Only a call of a function called exactly once, without parameters and
// not from its own body, may be replaced; a function nothing calls (main
// here) is not reported, so that a stage without such calls leaves the
// inliner nothing to walk.
TEST(InlineableFunctionLocator, FindsFunctionsCalledExactlyOnce)
{
    // once has no parameter and one call, twice is called two times, scaled takes a parameter and
    // never has no call. So once is the only function meeting every condition in the comment
    // above.
    Prepared prepared({fixture_source("float once()\n{\n  return 0.5;\n}\n"
                                      "float twice()\n{\n  return 0.25;\n}\n"
                                      "float scaled(float s)\n{\n  return s;\n}\n"
                                      "float never()\n{\n  return 1.0;\n}\n"
                                      "void main()\n"
                                      "{\n"
                                      "  color = vec4(once()+twice()*twice()+scaled(x));\n"
                                      "}\n")},
                      interface_passes());
    // apply<> runs the locator over the stage and hands back the locator itself, whose members are
    // read below.
    const auto found = ProgramCompiler::apply<ProgramCompiler::InlineableFunctionLocator>(prepared.stage(FRAGMENT));
    std::vector<std::string> names;
    // Collects names through for_each, so the check does not rely on how the locator stores
    // functions.
    found.functions.for_each([&](FunctionDeclaration *function) { names.push_back(function->name); });
    EXPECT_EQ(names, std::vector<std::string>{"once"});
    Block &content = prepared.stage(FRAGMENT).content;
    // One caller only: main, the one function holding the call of once.
    EXPECT_EQ(found.callers.size(), 1u);
    // main is the last statement of the stage content, and that is the entry the caller set must
    // hold.
    EXPECT_TRUE(found.callers.contains(content.statements.back().get())) << "main holds the call";
    // Every call in this fixture sits inside a function body, and the locator reports false here.
    EXPECT_FALSE(found.called_outside);
}

TEST(Optimizer, EmptyMainStays)
{
    EXPECT_EQ(optimized_code({"#pragma ORV stage(fragment)\nvoid main()\n{\n}\n"}), "void main()\n{\n}\n");
}

// Chains of constants, each defined from the one before, are used as the condition of an if. With
// length 10, c10 reaches c0 through 10 references, so it folds and the if goes. With 5000,
// following would pass max_references, so the if stays. The run must also end without exhausting
// the stack.
TEST(Optimizer, LongChainsOfConstants)
{
    // Each constant set from the one before: a short chain folds, one past
    // the evaluator's limit of followed references stays, without
    // exhausting the stack.
    for (unsigned length: {10u, 5000u}) {
        // c0 is the only literal; every later constant reaches true only through the chain.
        std::string text = "const bool c0 = true;\n";
        // The loop includes length, so c<length> is the last name declared, and the if below tests
        // it.
        for (unsigned i = 1; i <= length; ++i)
            text += "const bool c" + std::to_string(i) + " = c" + std::to_string(i - 1) + ";\n";
        // The first color write is kept either way. The if decides only whether the write of x
        // survives.
        const std::string code = optimized_code({fixture_source(text + "void main()\n"
                                                                       "{\n"
                                                                       "  color = vec4(0.0);\n"
                                                                       "  if(c" +
                                                                std::to_string(length) +
                                                                ")\n"
                                                                "    color = vec4(x);\n"
                                                                "}\n")});
        // The if is present exactly when the chain is longer than the evaluator's limit, so this
        // check also holds if the limit changes, as long as 10 stays under it.
        EXPECT_EQ(code.find("if(") != std::string::npos, length > ProgramCompiler::ExpressionEvaluator::max_references)
            << length;
    }
}

// Each literal is parsed as the initializer of a float constant and evaluated to a number.
// Booleans give 1 and 0, the exponent form 1e2 gives 100, and the leading zero in 010 makes it
// octal, giving 8.
TEST(ExpressionEvaluator, Literals)
{
    // Pairs a source literal with the value the evaluator must give.
    struct Case {
        const char *expression;
        float value;
    };
    // Every expected value, 2.5 included, is exact in a float, so the exact EXPECT_EQ below is
    // sound.
    const Case cases[] = {
        {"true", 1}, {"false", 0}, {"3", 3}, {"2.5", 2.5f}, {"1e2", 100}, {"010", 8}, {"0", 0}, {"0.0", 0},
    };
    for (const Case &c: cases) {
        // A new parser for each case, so no case parses with state left by another.
        Orv::GL::ProgramParser parser;
        // The single declaration lands in the shared content of the parsed module, not in any
        // stage.
        Module &parsed = *parser.parse(std::string("const float v = ") + c.expression + ";\n", "v.glsl", 1);
        // Its first statement is the one declaration. The reference dynamic_cast throws
        // std::bad_cast if the parser put something else there.
        auto &var = dynamic_cast<VariableDeclaration &>(*parsed.shared.content.statements.front());
        // A new evaluator for each case, so no state from one case can carry over to the next.
        ProgramCompiler::ExpressionEvaluator evaluator;
        // Evaluates only the initializer, so the literal is tested apart from the declaration
        // around it.
        EXPECT_EQ(evaluator.evaluate(*var.initializer), c.value) << c.expression;
    }
}

} // namespace
