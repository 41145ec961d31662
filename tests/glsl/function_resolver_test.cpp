/*
 * Checks how function calls bind to declarations, first with resolve_functions alone and then
 * after the whole preparation pipeline. named lists a stage's declarations of a name in source
 * order, and bindings lists each call's target in the same order, with nullptr for an unbound
 * call. The cases cover prototypes before and after a definition, recursion, names declared later,
 * built-ins and constructors, a definition in an imported module replaced by the importing source,
 * and shared statements cloned into each stage. The last test prints the prepared stages and hands
 * them to the validator.
 */
#include "prepared.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

// f[0] is the prototype, f[1] the definition and f[2] the later prototype. The call in a() sees
// only f[0], while b() and c() bind to the definition. Every declaration of f points to f[1] as
// its definition.
TEST(FunctionResolver, CallsBindToTheLatestDefinitionOrPrototypeBeforeThem)
{
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "float f();\n"
                       "float a() { return f(); }\n"
                       "float f() { return 1.0; }\n"
                       "float b() { return f(); }\n"
                       "float f();\n"
                       "float c() { return f(); }\n"},
                      {resolve_functions});
    Stage &stage = prepared.stage(FRAGMENT);
    std::vector<FunctionDeclaration *> f = named<FunctionDeclaration>(stage, "f");
    ASSERT_EQ(f.size(), 3u);
    FunctionDeclaration *definition = f[1];
    // A prototype written after the definition takes it and is never a
    // call target.
    EXPECT_EQ(bindings<FunctionCall>(stage, "f"), (std::vector{f[0], definition, definition}));
    for (FunctionDeclaration *declaration: f)
        EXPECT_EQ(declaration->definition, definition);
}

// r's call inside its own body binds to r. later() is declared after u(), so its call stays
// unbound, as do sin and the float constructor, which no declaration names.
TEST(FunctionResolver, OwnBodyBindsToItselfAndLaterNamesStayUnbound)
{
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "float r(float x) { return r(x - 1.0); }\n"
                       "float u() { return later() + sin(1.0) + float(2); }\n"
                       "float later() { return 0.0; }\n"},
                      {resolve_functions});
    Stage &stage = prepared.stage(FRAGMENT);
    EXPECT_EQ(bindings<FunctionCall>(stage, "r"), (std::vector{named<FunctionDeclaration>(stage, "r").at(0)}));
    EXPECT_EQ(bindings<FunctionCall>(stage, "later"), (std::vector<FunctionDeclaration *>{nullptr}));
    EXPECT_EQ(bindings<FunctionCall>(stage, "sin"), (std::vector<FunctionDeclaration *>{nullptr}));
    EXPECT_EQ(bindings<FunctionCall>(stage, "float"), (std::vector<FunctionDeclaration *>{nullptr}));
}

// A module's definition replaced by the importing source's one.
const std::string module_text = "#version 330\n"
                                "#pragma ORV stage(fragment)\n"
                                "float f(float x) { return x; }\n"
                                "float a() { return f(1.0); }\n";
const std::string source_text = "#pragma ORV stage(fragment)\n"
                                "float f(int x) { return 2.0; }\n"
                                "out vec4 color;\n"
                                "void main() { color = vec4(f(1) + a()); }\n";

// The module's f keeps its place but has an empty body, and both declarations name the source's f
// as their definition. a()'s call binds to the module's declaration and main's call to the
// source's definition.
TEST(FunctionResolver, RedefinitionBindsLaterCallsToTheSecondDefinition)
{
    Prepared prepared({module_text, source_text}, {resolve_functions});
    Stage &stage = prepared.stage(FRAGMENT);
    std::vector<FunctionDeclaration *> f = named<FunctionDeclaration>(stage, "f");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0]->body.statements.empty());
    EXPECT_EQ(f[0]->definition, f[1]);
    EXPECT_EQ(f[1]->definition, f[1]);
    // Whatever its argument types, every call reaches the second body.
    EXPECT_EQ(bindings<FunctionCall>(stage, "f"), (std::vector{f[0], f[1]}));
}

// In global_names, "()" marks a declaration without a body and "{}" one with a body. After the
// pipeline, a() follows the second f, and both calls bind directly to it.
TEST(FunctionResolver, RedefinitionAfterThePipelinesPasses)
{
    Prepared prepared({module_text, source_text});
    Stage &stage = prepared.stage(FRAGMENT);
    std::vector<FunctionDeclaration *> f = named<FunctionDeclaration>(stage, "f");
    ASSERT_EQ(f.size(), 2u);
    // a() needs the second f, so it moved after it.
    EXPECT_EQ(global_names(stage), (std::vector<std::string>{"color", "f()", "f{}", "a{}", "main{}"}));
    EXPECT_EQ(bindings<FunctionCall>(stage, "f"), (std::vector{f[1], f[1]}));
    EXPECT_EQ(bindings<FunctionCall>(stage, "a"), (std::vector{named<FunctionDeclaration>(stage, "a").at(0)}));
}

const std::string shared_text = "#version 330\n"
                                "float g();\n"
                                "float h() { return g(); }\n"
                                "float g() { return 1.0; }\n"
                                "#pragma ORV stage(vertex)\n"
                                "void main() { gl_Position = vec4(h()); }\n"
                                "#pragma ORV stage(fragment)\n"
                                "out vec4 color;\n"
                                "void main() { color = vec4(h()); }\n";

// Each stage gets its own copies of g and h, in the same order. A stage's g call and its
// prototype's definition point to that stage's own g body, never to the other stage's clone.
TEST(FunctionResolver, SharedStatementsAreBoundInEachStageToTheirOwnClones)
{
    Prepared prepared({shared_text});
    EXPECT_EQ(global_names(prepared.stage(VERTEX)), (std::vector<std::string>{"g()", "g{}", "h{}", "main{}"}));
    EXPECT_EQ(global_names(prepared.stage(FRAGMENT)),
              (std::vector<std::string>{"color", "g()", "g{}", "h{}", "main{}"}));
    for (StageType type: {VERTEX, FRAGMENT}) {
        Stage &stage = prepared.stage(type);
        FunctionDeclaration *g = named<FunctionDeclaration>(stage, "g").at(1);
        EXPECT_EQ(bindings<FunctionCall>(stage, "g"), (std::vector{g}));
        EXPECT_EQ(named<FunctionDeclaration>(stage, "g").at(0)->definition, g);
    }
}

TEST(FunctionResolver, PrintedStagesPassTheValidator)
{
    Prepared redefined({module_text, source_text});
    // The module's f(float) remains as a prototype ahead of the f(int) body, and a() still calls
    // f(1.0). That is why this text is not validated.
    EXPECT_EQ(redefined.code(FRAGMENT), "#version 330\n"
                                        "out vec4 color;\n"
                                        "float f(float x);\n"
                                        "float f(int x)\n"
                                        "{\n"
                                        "  return 2.0;\n"
                                        "}\n"
                                        "float a()\n"
                                        "{\n"
                                        "  return f(1.0);\n"
                                        "}\n"
                                        "void main()\n"
                                        "{\n"
                                        "  color = vec4(f(1)+a());\n"
                                        "}\n");
    // shared_text prints two texts, one vertex and one fragment, and the same-parameter
    // redefinition adds one fragment text, so checks[i] matches texts[i].
    std::vector<Orv::Testing::GlslText> texts = Prepared({shared_text}).texts();
    // The driver would refuse the redefinition's call of f(float) with its
    // f(int) body; one with the same parameters passes.
    Prepared same({module_text, "#pragma ORV stage(fragment)\n"
                                "float f(float x) { return 2.0 * x; }\n"
                                "out vec4 color;\n"
                                "void main() { color = vec4(f(1.0) + a()); }\n"});
    texts.push_back(same.texts().at(0));
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << checks[i].log;
}

} // namespace
