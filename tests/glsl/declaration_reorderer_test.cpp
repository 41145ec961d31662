/*
 * Checks the pass that reorders a stage's global statements so that each declaration comes before
 * what uses it. Each case prepares one or two texts and compares the fragment stage's global order
 * with the expected list. The texts marked valid then go to the validator in one batch. A second
 * test reads the bindings left on the moved nodes. A third test runs the reordering by hand after
 * only function resolution, to show that the same statement objects change places rather than
 * being rebuilt.
 */
#include "prepared.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;
using Names = std::vector<std::string>;

// Every case text starts with this, so each prepared module has a fragment stage for
// stage(FRAGMENT) to return.
const std::string fragment = "#version 330\n#pragma ORV stage(fragment)\n";

// One reordering scenario. The later tests pick cases by index, so entries 3, 5 and 6 must keep
// their places in the array.
struct Case {
    const char *what;
    // A module's text and the importing source's, or only a source.
    std::vector<std::string> texts;
    // The expected global order, written as the cases show: struct S for a struct, a bare name for
    // a variable, name() for a prototype, name{} for a definition, and # for any other statement.
    Names order;
    // False where the printed text should not compile: a call left unbound, or functions calling
    // each other, which GLSL rejects.
    bool valid;
};

// In the third case, g's prototype and definition both end up in front of f{}, since f calls g
// through the prototype. That gives color, g(), g{}, f{}, main{}.
const Case cases[] = {
    {"a struct met after a variable moves in front of it",
     {fragment + "uniform float k;\n",
      fragment + "struct S { float m; };\nuniform S s;\nout vec4 color;\nvoid main() { color = vec4(k + s.m); }\n"},
     {"struct S", "k", "s", "color", "main{}"},
     true},
    {"variables met after a function move in front of the first one",
     {fragment + "float f() { return k; }\nuniform float k;\nout vec4 color;\n"
                 "void main() { color = vec4(f()); }\nuniform float unused;\n"},
     {"k", "color", "unused", "f{}", "main{}"},
     true},
    {"a function calling through a prototype moves after the callee",
     {fragment + "float g();\nfloat f() { return g(); }\nfloat g() { return 1.0; }\nout vec4 color;\n"
                 "void main() { color = vec4(f()); }\n"},
     {"color", "g()", "g{}", "f{}", "main{}"},
     true},
    {"a call to a function further down without a prototype stays unbound, and the order too",
     {fragment + "float f() { return g(); }\nfloat g() { return 1.0; }\n"},
     {"f{}", "g{}"},
     false},
    {"functions that do not call each other keep their order",
     {fragment + "float c() { return 1.0; }\nfloat a() { return 2.0; }\nfloat b() { return 3.0; }\n"
                 "out vec4 color;\nvoid main() { color = vec4(a() + b() + c()); }\n"},
     {"color", "c{}", "a{}", "b{}", "main{}"},
     true},
    {"functions calling each other stay in their order after the others",
     {fragment + "float b(float x);\n"
                 "float a(float x) { if (x > 0.0) return b(x - 1.0); return 0.0; }\n"
                 "float b(float x) { return a(x); }\n"
                 "float z() { return 1.0; }\n"
                 "out vec4 color;\nvoid main() { color = vec4(a(1.0) + z()); }\n"},
     {"color", "b()", "z{}", "a{}", "b{}", "main{}"},
     false},
    // The first run leaves c in front of S; the second one, after
    // resolution, puts S first.
    {"a variable that took a struct type from a later declaration ends after that struct",
     {fragment + "float f() { return 1.0; }\nuniform vec4 c;\n",
      fragment + "struct S { vec4 v; };\nuniform S c;\nout vec4 color;\nvoid main() { color = c.v * f(); }\n"},
     {"struct S", "c", "color", "f{}", "main{}"},
     true},
    {"other statements stay where they are; functions placed later go in front of them",
     {fragment + "float f() { return k; }\nprecision highp float;\nuniform float k;\nout vec4 color;\n"
                 "void main() { color = vec4(f()); }\n"},
     {"k", "color", "f{}", "main{}", "#"},
     true},
};

TEST(DeclarationReorderer, OrderOfGlobalStatements)
{
    std::vector<Orv::Testing::GlslText> texts;
    std::vector<std::string> valid;
    for (const Case &c: cases) {
        Prepared prepared(c.texts);
        EXPECT_EQ(global_names(prepared.stage(FRAGMENT)), c.order) << c.what;
        if (c.valid) {
            // Only the first prepared text of a valid case goes to the validator, and its label is
            // kept at the same index.
            texts.push_back(prepared.texts().at(0));
            valid.push_back(c.what);
        }
    }
    // The validator runs once for all texts; checks, texts and valid line up index by index.
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << valid[i] << "\n" << texts[i].text << checks[i].log;
}

TEST(DeclarationReorderer, BindingsAfterReordering)
{
    // cases[6]: after reordering, c's type points at the struct S node and the member access .v is
    // bound.
    Prepared late_struct(cases[6].texts);
    Stage &merged = late_struct.stage(FRAGMENT);
    EXPECT_EQ(named<VariableDeclaration>(merged, "c").at(0)->type_declaration,
              named<StructDeclaration>(merged, "S").at(0));
    EXPECT_NE(named<MemberAccess>(merged, "v").at(0)->declaration, nullptr);

    Prepared forward(cases[3].texts);
    EXPECT_EQ(named<FunctionCall>(forward.stage(FRAGMENT), "g").at(0)->declaration, nullptr);

    // cases[5]: the call to b binds to the prototype, which is the first b in stage order after
    // reordering, and the prototype's definition is the second.
    Prepared mutual(cases[5].texts);
    Stage &stage = mutual.stage(FRAGMENT);
    std::vector<FunctionDeclaration *> b = named<FunctionDeclaration>(stage, "b");
    EXPECT_EQ(named<FunctionCall>(stage, "b").at(0)->declaration, b.at(0));
    EXPECT_EQ(b.at(0)->definition, b.at(1));
    EXPECT_EQ(named<FunctionCall>(stage, "a").at(0)->declaration, named<FunctionDeclaration>(stage, "a").at(0));
}

TEST(DeclarationReorderer, MovesTheNodesThemselves)
{
    // Only resolve_functions runs here, so the order is still the source's until
    // reorder_declarations is called below.
    Prepared prepared({fragment + "float g();\n"
                                  "float f() { return g() + k; }\n"
                                  "struct S { float m; };\n"
                                  "uniform float k;\n"
                                  "float g() { return 1.0; }\n"},
                      {resolve_functions});
    Stage &stage = prepared.stage(FRAGMENT);
    std::vector<Statement *> before;
    for (const Orv::RefPtr<Statement> &statement: stage.content.statements)
        before.push_back(statement.get());

    reorder_declarations(stage);
    std::vector<Statement *> after;
    for (const Orv::RefPtr<Statement> &statement: stage.content.statements)
        after.push_back(statement.get());
    EXPECT_EQ(global_names(stage), (Names{"struct S", "k", "g()", "g{}", "f{}"}));
    // Source order was g(), f{}, struct S, k, g{}; the result S, k, g(), g{}, f{} maps to indices
    // 2, 3, 0, 4, 1.
    EXPECT_EQ(after, (std::vector{before[2], before[3], before[0], before[4], before[1]}));
    // The call still points at the original prototype node, so its binding survives the move.
    EXPECT_EQ(named<FunctionCall>(stage, "g").at(0)->declaration, before[0]);
}

} // namespace
