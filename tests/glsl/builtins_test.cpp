#include "compiled.h"
#include "prepared.h"
#include "printed.h"

#include "gl/programs/compiler/program_compiler.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

TEST(Builtins, ModuleHoldsTheVertexAndGeometryDeclarations)
{
    Module &module = ProgramCompiler::get_builtins_module();
    EXPECT_EQ(&ProgramCompiler::get_builtins_module(), &module);
    EXPECT_TRUE(module.shared.content.statements.empty());
    ASSERT_EQ(module.stages.size(), 2u);
    Stage &vertex = module.stages.front();
    Stage &geometry = module.stages.back();
    EXPECT_EQ(vertex.type, VERTEX);
    EXPECT_EQ(geometry.type, GEOMETRY);
    EXPECT_EQ(vertex.previous, nullptr);
    EXPECT_EQ(geometry.previous, &vertex);
    EXPECT_EQ(ProgramCompiler::get_builtin_stage(VERTEX), &vertex);
    EXPECT_EQ(ProgramCompiler::get_builtin_stage(GEOMETRY), &geometry);
    EXPECT_EQ(ProgramCompiler::get_builtin_stage(FRAGMENT), nullptr);
    EXPECT_EQ(ProgramCompiler::get_builtin_stage(SHARED), nullptr);

    // The text as given, from no source (instance names do not print).
    EXPECT_EQ(print(vertex), "out gl_PerVertex\n"
                             "{\n"
                             "  vec4 gl_Position;\n"
                             "  float gl_PointSize;\n"
                             "  float gl_ClipDistance[];\n"
                             "};");
    EXPECT_EQ(print(geometry), "in gl_PerVertex\n"
                               "{\n"
                               "  vec4 gl_Position;\n"
                               "  float gl_PointSize;\n"
                               "  float gl_ClipDistance[];\n"
                               "};\n"
                               "in int gl_PrimitiveIDIn;\n"
                               "out gl_PerVertex\n"
                               "{\n"
                               "  vec4 gl_Position;\n"
                               "  float gl_PointSize;\n"
                               "  float gl_ClipDistance[];\n"
                               "};\n"
                               "out int gl_PrimitiveID;\n"
                               "out int gl_Layer;");
    for (Stage &stage: module.stages) {
        for (const Orv::RefPtr<Statement> &statement: stage.content.statements)
            EXPECT_EQ(statement->source, 0);
    }
}

TEST(Builtins, OutputMembersAreVisibleAndLinkedToThemselves)
{
    for (Stage &stage: ProgramCompiler::get_builtins_module().stages) {
        auto &variables = stage.content.variables;
        const bool geometry = stage.type == GEOMETRY;
        ASSERT_EQ(variables.size(), geometry ? 6u : 3u) << "stage " << stage.type;
        std::vector<std::string> outputs = {"gl_Position", "gl_PointSize", "gl_ClipDistance"};
        if (geometry)
            outputs.insert(outputs.end(), {"gl_PrimitiveID", "gl_Layer"});
        for (const std::string &name: outputs) {
            VariableDeclaration *var = variables.at(name);
            EXPECT_EQ(var->linked_declaration, var) << name;
            // The output block's, which the geometry stage declares last.
            EXPECT_EQ(var->interface, "out") << name;
        }
    }
    // The input members are declared in their own block only.
    Stage &geometry = *ProgramCompiler::get_builtin_stage(GEOMETRY);
    auto *input = dynamic_cast<InterfaceBlock *>(geometry.content.statements.front().get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->instance_name, "gl_in");
    EXPECT_TRUE(input->array);
    VariableDeclaration *position = input->members.variables.at("gl_Position");
    EXPECT_EQ(position->interface, "in");
    EXPECT_EQ(position->linked_declaration, nullptr);
    EXPECT_EQ(geometry.content.variables.at("gl_PrimitiveIDIn")->interface, "in");
}

// The module is made by the first compile that resolves a vertex stage and
// lives for the process: a leak check just after that compile, as a fuzzer
// runs one, finds all of it reachable, and the parse it was made from (kept
// for reuse in the thread's block cache) as well.
TEST(Builtins, ModuleMadeInACompileIsNoLeak)
{
    ProgramCompiler compiler(gl(1, 50));
    compiler.compile("#pragma ORV stage(vertex)\n"
                     "void main() { gl_Position = vec4(0.0); }\n",
                     "main");
    EXPECT_FALSE(ProgramCompiler::get_builtins_module().stages.empty());
    EXPECT_TRUE(Orv::Testing::no_leak_now());
}

} // namespace
