/*
 * Tests the DeclarationCombiner, which merges repeated top-level declarations as parsed sections
 * are appended to one fragment stage. Combined parses a module text and a source text and appends
 * them to a Prepared in that order. It keeps both parse trees so that tests can check which node
 * survived. The cases cover variables, layouts, functions and structs. They also compare one
 * combiner fed section by section with a fresh combiner rerun over the whole stage, and send
 * printed results through the GLSL validator.
 */
#include "prepared.h"
#include "printed.h"

#include "gl/programs/compiler/parse/program_parser.h"
#include "gl/programs/compiler/resolve/declaration_combiner.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

// A module's fragment section and an importing source's one, appended in
// that order, with the parsed trees kept to compare nodes.
struct Combined {
    // Members initialise in declaration order. So each parser exists before the reference to the
    // module it parses is bound, and prepared is ready before the constructor body appends.
    Orv::GL::ProgramParser module_parser;
    Orv::GL::ProgramParser source_parser;
    Module &module_tree;
    Module &source_tree;
    Prepared prepared;

    // Only the module text carries #version 330, so the printed stage takes its version from
    // there.
    Combined(const std::string &module, const std::string &source)
        : module_tree(*module_parser.parse("#version 330\n#pragma ORV stage(fragment)\n" + module, "m.glsl", 2)),
          source_tree(*source_parser.parse("#pragma ORV stage(fragment)\n" + source, "s.glsl", 1))
    {
        // Module first, so its declarations are the earlier ones that the source's repeats combine
        // into.
        prepared.append(module_tree);
        prepared.append(source_tree);
    }

    Stage &stage() { return prepared.stage(FRAGMENT); }

    // Gives the nth statement of the tree's only stage. The reference dynamic_cast throws
    // std::bad_cast if that statement is not a T.
    template<class T>
    T &parsed(Module &tree, std::size_t n)
    {
        auto it = tree.stages.front().content.statements.begin();
        std::advance(it, n);
        return dynamic_cast<T &>(**it);
    }
};

TEST(DeclarationCombiner, RepeatedVariableKeepsTheFirstPlaceAndTakesTheLaterInitializer)
{
    Combined combined("uniform float c;\n"
                      "out vec4 color;\n",
                      "uniform float c = 2.0;\n"
                      "void main() { color = vec4(c); }\n");
    VariableDeclaration &first = combined.parsed<VariableDeclaration>(combined.module_tree, 0);
    VariableDeclaration &later = combined.parsed<VariableDeclaration>(combined.source_tree, 0);
    EXPECT_EQ(global_names(combined.stage()), (std::vector<std::string>{"c", "color", "main{}"}));
    // Only the first declaration of c remains in the stage, yet it now holds the later
    // initializer.
    EXPECT_EQ(named<VariableDeclaration>(combined.stage(), "c"), (std::vector{&first}));
    // Shared, not copied.
    EXPECT_EQ(first.initializer.get(), later.initializer.get());

    combined.prepared.prepare();
    // References resolve to the surviving first declaration, which prints with the later
    // initializer.
    EXPECT_EQ(named<VariableReference>(combined.stage(), "c").at(0)->declaration, &first);
    EXPECT_EQ(combined.prepared.code(FRAGMENT), "#version 330\n"
                                                "uniform float c = 2.0;\n"
                                                "out vec4 color;\n"
                                                "void main()\n"
                                                 "{\n"
                                                 "  color = vec4(c);\n"
                                                 "}\n");
}

TEST(DeclarationCombiner, LayoutsMergeByIdentifier)
{
    Combined combined("layout(location=0) out vec4 color;\n"
                      "out vec4 other;\n"
                      "uniform highp vec3 v;\n",
                      "layout(location=1, index=0) out vec4 color;\n"
                      "layout(location=2) out vec4 other;\n"
                      "const vec4 v;\n"
                      "void main() { color = vec4(1.0); other = vec4(v, 1.0); }\n");
    Stage &stage = combined.stage();
    VariableDeclaration &color = combined.parsed<VariableDeclaration>(combined.module_tree, 0);
    VariableDeclaration &other = combined.parsed<VariableDeclaration>(combined.module_tree, 1);
    VariableDeclaration &v = combined.parsed<VariableDeclaration>(combined.module_tree, 2);
    EXPECT_EQ(global_names(stage), (std::vector<std::string>{"color", "other", "v", "main{}"}));
    // Qualifiers merge by identifier. The later location=1 replaces location=0, and index=0, which
    // is new, is added after it.
    ASSERT_EQ(color.layout->qualifiers.size(), 2u);
    EXPECT_EQ(color.layout->qualifiers[0].identifier + "=" + color.layout->qualifiers[0].value, "location=1");
    EXPECT_EQ(color.layout->qualifiers[1].identifier + "=" + color.layout->qualifiers[1].value, "index=0");
    // Without a layout of its own it takes the later one itself.
    EXPECT_EQ(other.layout.get(), combined.parsed<VariableDeclaration>(combined.source_tree, 1).layout.get());
    // The type text comes along; the other qualifiers do not.
    EXPECT_EQ(v.type, "vec4");
    EXPECT_EQ(v.interface, "uniform");
    EXPECT_EQ(v.precision, "highp");
    EXPECT_FALSE(v.constant);

    combined.prepared.prepare();
    // The merged layout prints in the order kept, location before index.
    EXPECT_NE(combined.prepared.code(FRAGMENT).find("layout(location=1, index=0) out vec4 color;\n"),
              std::string::npos);
}

TEST(DeclarationCombiner, LaterDefinitionTurnsEarlierOnesIntoPrototypes)
{
    Combined combined("float f(float x) { return x; }\n"
                      "float f(float x);\n"
                      "float g() { return 1.0; }\n",
                      "float f(float x) { return 2.0 * x; }\n"
                      "out vec4 color;\n"
                      "void main() { color = vec4(f(1.0) + g()); }\n");
    FunctionDeclaration &first = combined.parsed<FunctionDeclaration>(combined.module_tree, 0);
    FunctionDeclaration &prototype = combined.parsed<FunctionDeclaration>(combined.module_tree, 1);
    FunctionDeclaration &g = combined.parsed<FunctionDeclaration>(combined.module_tree, 2);
    FunctionDeclaration &second = combined.parsed<FunctionDeclaration>(combined.source_tree, 0);
    // The first definition loses its body and becomes a prototype. Every f declaration, the later
    // one included, points to the later definition. g, defined once, points to itself and keeps
    // its body.
    EXPECT_TRUE(first.body.statements.empty());
    EXPECT_EQ(first.definition, &second);
    EXPECT_EQ(prototype.definition, &second);
    EXPECT_EQ(second.definition, &second);
    EXPECT_EQ(second.body.statements.size(), 1u);
    EXPECT_EQ(g.definition, &g);
    EXPECT_EQ(g.body.statements.size(), 1u);

    combined.prepared.prepare();
    // In the printed text, color comes before the functions. The two f prototypes stand where the
    // first definition and the prototype were.
    EXPECT_EQ(combined.prepared.code(FRAGMENT), "#version 330\n"
                                                 "out vec4 color;\n"
                                                 "float f(float x);\n"
                                                 "float f(float x);\n"
                                                 "float g()\n"
                                                 "{\n"
                                                 "  return 1.0;\n"
                                                 "}\n"
                                                 "float f(float x)\n"
                                                 "{\n"
                                                 "  return 2.0*x;\n"
                                                 "}\n"
                                                 "void main()\n"
                                                 "{\n"
                                                 "  color = vec4(f(1.0)+g());\n"
                                                 "}\n");
}

TEST(DeclarationCombiner, OnlyTheStagesTopLevelIsCombined)
{
    // Structs, interface blocks and locals are not merged. S appears once per section even though
    // the name is equal.
    Combined combined("struct S { float m; };\n"
                      "uniform B { float m; };\n"
                      "float f() { float k = 1.0; return k; }\n",
                      "struct S { float m; };\n"
                      "uniform C { float m; };\n"
                      "out vec4 color;\n"
                      "void main() { float k = 2.0; float j = 1.0; float j2 = j; color = vec4(k + j2 + f()); }\n");
    // Structs, interface blocks and locals stay, however they are named.
    EXPECT_EQ(global_names(combined.stage()),
              (std::vector<std::string>{"struct S", "block B", "f{}", "struct S", "block C", "color", "main{}"}));
    // Two locals k, one per function body. m counts two struct members and two block members.
    EXPECT_EQ(named<VariableDeclaration>(combined.stage(), "k").size(), 2u);
    EXPECT_EQ(named<VariableDeclaration>(combined.stage(), "m").size(), 4u);
}

// One combiner fed section after section leaves what a fresh combiner run
// over the whole stage after each append leaves, and takes the statements
// out of the parsed section.
TEST(DeclarationCombiner, AppendCombinesTheAddedStatementsWithTheEarlierOnes)
{
    // Trace over the three sections: c and color keep their first place. f's definitions from
    // sections 1 and 2 and its prototype end as three prototypes. g's prototype from section 2
    // stays before its definition from section 3.
    const std::vector<std::string> sections = {
        "layout(location=0) out vec4 color;\n"
        "uniform float c;\n"
        "float f(float x) { return x; }\n"
        "float f(float x);\n",
        "uniform float c = 2.0;\n"
        "float f(float x) { return 2.0 * x; }\n"
        "float g();\n",
        "layout(location=1, index=0) out vec4 color;\n"
        "float g() { return f(c); }\n"
        "float f(float x) { return 3.0 * x; }\n"
        "void main() { color = vec4(g()); }\n"};
    Stage rerun(FRAGMENT);
    Stage appended(FRAGMENT);
    Orv::GL::ProgramCompiler::DeclarationCombiner combiner;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::string text = "#pragma ORV stage(fragment)\n" + sections[i];
        // Sections are numbered from 1 as the parse index.
        const int index = static_cast<int>(i + 1);
        // rerun gets the new section's statements appended raw, and a fresh combiner then runs
        // over its whole content.
        Orv::GL::ProgramParser rerun_parser;
        Module &rerun_tree = *rerun_parser.parse(text, "s.glsl", index);
        for (const Orv::RefPtr<Statement> &statement: rerun_tree.stages.front().content.statements)
            rerun.content.statements.push_back(statement);
        Orv::GL::ProgramCompiler::DeclarationCombiner fresh;
        fresh.set_stage(&rerun);
        fresh.visit(rerun.content);

        // appended gets the same section parsed anew, so the two stages share no nodes. The
        // long-lived combiner merges only the added statements with what it has already seen.
        Orv::GL::ProgramParser parser;
        NodeList<Statement> &statements = parser.parse(text, "s.glsl", index)->stages.front().content.statements;
        combiner.append(appended, statements);
        // append moves the statements out, leaving the parsed list empty.
        EXPECT_TRUE(statements.empty());
        EXPECT_EQ(print(appended), print(rerun)) << "after section " << index;
    }
    // Here "f()" marks a prototype and "f{}" a definition. Only the last f definition keeps a
    // body, and it comes after g's definition.
    EXPECT_EQ(global_names(appended), (std::vector<std::string>{"color", "c", "f()", "f()", "f()", "g()", "g{}", "f{}", "main{}"}));
}

TEST(DeclarationCombiner, PrintedStagesPassTheValidator)
{
    // One Combined per kind of merge: an initializer taken from the later declaration, merged
    // layout qualifiers, and function definitions turned into prototypes.
    Combined uniform("uniform float c;\n"
                     "out vec4 color;\n",
                     "uniform float c = 2.0;\n"
                     "void main() { color = vec4(c); }\n");
    Combined layout("layout(location=0) out vec4 color;\n",
                    "layout(location=1, index=0) out vec4 color;\n"
                    "void main() { color = vec4(1.0); }\n");
    Combined functions("float f(float x) { return x; }\n"
                       "float g() { return f(1.0); }\n",
                       "float f(float x) { return 2.0 * x; }\n"
                       "out vec4 color;\n"
                       "void main() { color = vec4(f(1.0) + g()); }\n");
    std::vector<Orv::Testing::GlslText> texts;
    for (Combined *combined: {&uniform, &layout, &functions}) {
        combined->prepared.prepare();
        // Each Combined has only a fragment stage, so its one text is at index 0.
        texts.push_back(combined->prepared.texts().at(0));
    }
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    // checks is indexed in parallel with texts, one result per text.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << checks[i].log;
}

} // namespace
