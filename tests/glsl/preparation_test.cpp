// The compiler's preparation takes shortcuts: the second variable
// resolution visits only what the InterfaceGenerator changed, and the
// second reordering and function resolution walk the bodies only when a
// call reached a definition further down. Each stage must come out as the
// full runs of the passes leave it, bindings included.

#include "compiled.h"

#include "gl/programs/compiler/interface/interface_generator.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/resolve/declaration_reorderer.h"
#include "gl/programs/compiler/resolve/function_resolver.h"
#include "gl/programs/compiler/resolve/variable_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

template<class T>
std::string index_in(const std::vector<T *> &nodes, const T *node)
{
    auto found = std::find(nodes.begin(), nodes.end(), node);
    return found == nodes.end() ? std::string() : std::to_string(found - nodes.begin());
}

// Everything the resolution passes decide, with declarations named by
// their place in the visiting order, so that two trees compare.
std::vector<std::string> decisions(Stage &stage)
{
    const std::vector<VariableDeclaration *> variables = all<VariableDeclaration>(stage);
    const std::vector<FunctionDeclaration *> functions = all<FunctionDeclaration>(stage);
    std::vector<VariableDeclaration *> builtins;
    if (Stage *builtin = ProgramCompiler::get_builtin_stage(stage.type))
        builtins = all<VariableDeclaration>(*builtin);
    std::vector<VariableDeclaration *> previous;
    if (stage.previous)
        previous = all<VariableDeclaration>(*stage.previous);
    auto id = [&](const VariableDeclaration *var) -> std::string {
        if (!var)
            return "-";
        if (std::string i = index_in(variables, var); !i.empty())
            return i;
        if (std::string i = index_in(builtins, var); !i.empty())
            return "builtin " + i;
        if (std::string i = index_in(previous, var); !i.empty())
            return "previous " + i;
        return "elsewhere";
    };
    auto function_id = [&](const FunctionDeclaration *func) {
        return func ? index_in(functions, func) : std::string("-");
    };

    std::vector<std::string> lines{print(stage)};
    for (VariableReference *var: all<VariableReference>(stage))
        lines.push_back("reference " + var->name + " " + id(var->declaration));
    for (MemberAccess *memacc: all<MemberAccess>(stage))
        lines.push_back("member " + memacc->member + " " + id(memacc->declaration));
    for (Assignment *assign: all<Assignment>(stage))
        lines.push_back("assignment " + id(assign->target_declaration) + (assign->self_referencing ? " self" : ""));
    for (FunctionCall *call: all<FunctionCall>(stage))
        lines.push_back("call " + call->name + " " + function_id(call->declaration));
    for (FunctionDeclaration *func: functions)
        lines.push_back("function " + func->name + " " + function_id(func->definition));
    for (VariableDeclaration *var: variables) {
        lines.push_back("variable " + var->name + " " + var->interface + " linked " + id(var->linked_declaration) +
                        (var->type_declaration ? " struct " + var->type_declaration->name : ""));
    }
    for (Block *block: all<Block>(stage)) {
        // A scope's entries are in no particular order.
        std::vector<std::string> entries;
        for (const auto &[name, var]: block->variables)
            entries.push_back(name + "=" + id(var));
        std::sort(entries.begin(), entries.end());
        std::string scope = "scope";
        for (const std::string &entry: entries)
            scope += " " + entry;
        lines.push_back(scope);
    }
    for (const auto &[name, var]: stage.in_variables)
        lines.push_back("in " + name + " " + id(var));
    for (const auto &[name, var]: stage.out_variables)
        lines.push_back("out " + name + " " + id(var));
    return lines;
}

const char *const marked_source = "#version 150\n"
                                  "#pragma ORV stage(vertex)\n"
                                  "in vec4 position;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  out float count = position.w;\n"
                                  "  out vec3 tint = position.xyz;\n"
                                  "  gl_Position = position;\n"
                                  "}\n"
                                  "#pragma ORV stage(fragment)\n"
                                  "in Extra { float bias; };\n"
                                  "out vec4 color;\n"
                                  "float plain(float x) { float y = x*2.0; return y; }\n"
                                  "void main()\n"
                                  "{\n"
                                  "  float sum = plain(1.0);\n"
                                  "  for(int i = 0; i<int(count); ++i)\n"
                                  "  {\n"
                                  "    sum += 1.0;\n"
                                  "    if(sum > 2.0)\n"
                                  "      sum *= tint.x;\n"
                                  "  }\n"
                                  "  color = vec4(sum + bias);\n"
                                  "}\n";

const char *const sources[] = {
    // Local outputs, passthrough, implicit inputs with and without prefix,
    // a use before the local output it names, and a function untouched.
    "#version 150\n"
    "uniform mat4 m;\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 position;\n"
    "in vec3 normal;\n"
    "float one() { return 1.0; }\n"
    "void transform()\n"
    "{\n"
    "  late = 0.5;\n"
    "  out vec4 eye = m*position;\n"
    "  gl_Position = eye*one();\n"
    "  out float late = eye.x;\n"
    "  late *= 2.0;\n"
    "  if(late > 0.0) { float eye = 2.0; late += eye; }\n"
    "}\n"
    "void main()\n"
    "{\n"
    "  transform();\n"
    "  passthrough;\n"
    "}\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "float lit() { return max(dot(normal, vec3(0.0, 0.0, 1.0)), 0.0); }\n"
    "void main()\n"
    "{\n"
    "  vec4 c = eye*lit();\n"
    "  c.x += late;\n"
    "  color = c;\n"
    "}\n",
    // A geometry stage between: indexed passthrough and the position copy.
    "#version 150\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 position;\n"
    "in vec2 coord;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = position;\n"
    "  out vec3 tint = vec3(coord, 1.0);\n"
    "  passthrough;\n"
    "}\n"
    "#pragma ORV stage(geometry)\n"
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices=3) out;\n"
    "void main()\n"
    "{\n"
    "  for(int i = 0; i<3; ++i)\n"
    "  {\n"
    "    passthrough[i];\n"
    "    EmitVertex();\n"
    "  }\n"
    "}\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main() { color = vec4(tint*coord.x, 1.0); }\n",
    // A generated output takes the name of a uniform: from its place on,
    // the output is meant.
    "#version 150\n"
    "uniform float fog;\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 position;\n"
    "float before() { return fog; }\n"
    "void main()\n"
    "{\n"
    "  gl_Position = position*before();\n"
    "  out float fog = position.z;\n"
    "}\n"
    "float after() { return fog; }\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main() { color = vec4(fog); }\n",
    // A call through a prototype to a definition further down, a struct
    // typed variable, and a global after the functions.
    "#version 150\n"
    "struct Light { vec3 dir; };\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 position;\n"
    "float f();\n"
    "float g() { return f(); }\n"
    "void main()\n"
    "{\n"
    "  Light l;\n"
    "  l.dir = position.xyz;\n"
    "  out vec3 dir = l.dir*g();\n"
    "  gl_Position = position*scale;\n"
    "}\n"
    "float f() { return scale; }\n"
    "uniform float scale;\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main() { color = vec4(dir, 1.0); }\n",
    // Local outputs read in nested scopes, and one under a local of its
    // name, in a function of its own.
    "#version 150\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 position;\n"
    "void shaded()\n"
    "{\n"
    "  float shade = 1.0;\n"
    "  if(position.z > 0.0)\n"
    "  {\n"
    "    out float shade;\n"
    "    gl_Position.y += shade;\n"
    "  }\n"
    "}\n"
    "void main()\n"
    "{\n"
    "  out vec4 eye = position*2.0;\n"
    "  gl_Position = eye;\n"
    "  if(eye.x > 0.0)\n"
    "  {\n"
    "    out float side = eye.y;\n"
    "    gl_Position.x += side;\n"
    "  }\n"
    "  shaded();\n"
    "  passthrough;\n"
    "}\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main()\n"
    "{\n"
    "  float t = side;\n"
    "  if(t > 0.0)\n"
    "    color = eye*t;\n"
    "  else\n"
    "    color = vec4(position.x*shade);\n"
    "}\n",
    // Copied arrays: a size that names a constant is resolved again in the
    // stage that takes it, a literal one is not.
    "#version 150\n"
    "const int count = 2;\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 weights[2];\n"
    "in vec3 offsets[count];\n"
    "void main()\n"
    "{\n"
    "  gl_Position = weights[0] + vec4(offsets[1], 0.0);\n"
    "  passthrough;\n"
    "}\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main() { color = weights[1]*offsets[0].x; }\n",
    "#version 150\n"
    "#pragma ORV stage(vertex)\n"
    "in vec4 weights[2];\n"
    "void main()\n"
    "{\n"
    "  gl_Position = weights[0];\n"
    "  passthrough;\n"
    "}\n"
    "#pragma ORV stage(fragment)\n"
    "out vec4 color;\n"
    "void main() { color = weights[1]; }\n",
    // Implicit inputs only deep in a function (a loop header, a branch)
    // amid statements that hold none, a function that holds none, and an
    // input block.
    marked_source,
};

// The statements of a stage that the first variable resolution marks for
// the InterfaceGenerator, printed and in walk order.
std::vector<std::string> marked_statements(Stage &stage)
{
    std::vector<Statement *> marks;
    ProgramCompiler::FunctionResolver functions;
    ProgramCompiler::apply<ProgramCompiler::VariableResolver>(stage, functions, marks);
    std::vector<std::string> named;
    for (Statement *statement: marks) {
        if (auto *var = dynamic_cast<VariableDeclaration *>(statement))
            named.push_back(var->name);
        else if (auto *func = dynamic_cast<FunctionDeclaration *>(statement))
            named.push_back(func->name + "()");
        else if (auto *iface = dynamic_cast<InterfaceBlock *>(statement))
            named.push_back("block " + iface->name);
        else if (dynamic_cast<Iteration *>(statement))
            named.push_back("for");
        else if (dynamic_cast<Conditional *>(statement))
            named.push_back("if");
        else if (auto *expr = dynamic_cast<ExpressionStatement *>(statement)) {
            auto *assign = dynamic_cast<Assignment *>(expr->expression.get());
            auto *target = assign ? dynamic_cast<VariableReference *>(assign->left.get()) : nullptr;
            named.push_back(target ? "to " + target->name : "expression");
        } else {
            named.push_back("other");
        }
    }
    return named;
}

TEST(Preparation, ShortcutsLeaveWhatTheFullRunsLeave)
{
    for (const Target &target: {gl(1, 50), gl(1, 20)}) {
        for (const char *source: sources) {
            ProgramCompiler compiler(target);
            compiler.set_optimize(false);
            // 1.20 has no geometry shaders.
            if (target.get_glsl_version().minor == 20 && std::string(source).find("stage(geometry)") != std::string::npos) {
                EXPECT_THROW(compiler.compile(source, "s1.glsl"), std::runtime_error);
                continue;
            }
            compiler.compile(source, "s1.glsl");
            Prepared full({source}, preparation_passes(target));
            auto stage = compiler.get_module()->stages.begin();
            for (Stage &expected: full.module.stages) {
                ASSERT_NE(stage, compiler.get_module()->stages.end());
                ProgramCompiler::finalize_precision(expected, target);
                EXPECT_EQ(decisions(*stage), decisions(expected))
                    << "stage " << expected.type << " at " << target.get_glsl_version().minor << " of\n"
                    << source;
                ++stage;
            }
        }
    }
}

// The vertex stage of the first source, resolved once and ready for the
// InterfaceGenerator.
Prepared resolved_once(const char *source)
{
    return Prepared({source}, {reorder_declarations, resolve_functions, resolve_variables});
}

TEST(Preparation, InterfaceGeneratorNamesWhatToResolveAgain)
{
    Prepared prepared = resolved_once(sources[0]);
    Stage &vertex = prepared.stage(VERTEX);
    const ProgramCompiler::InterfaceGenerator::Changes changes =
        ProgramCompiler::apply<ProgramCompiler::InterfaceGenerator>(vertex);
    ASSERT_FALSE(changes.everything);
    // The new outputs, and transform(), where a use before the local output
    // and a compound assignment to it decide assignment targets. The
    // generator bound main()'s passthrough copies itself; one() holds
    // nothing to bind.
    std::vector<std::string> again;
    const std::vector<std::string> globals = global_names(vertex);
    std::size_t i = 0;
    for (const Orv::RefPtr<Statement> &statement: vertex.content.statements) {
        if (changes.statements.contains(statement.get()))
            again.push_back(globals[i]);
        ++i;
    }
    EXPECT_EQ(again, (std::vector<std::string>{"eye", "late", "transform{}", "_vs_out_normal", "_vs_out_position"}));
    for (Assignment *assign: all<Assignment>(vertex)) {
        const auto *target = dynamic_cast<const VariableReference *>(assign->left.get());
        if (target && target->name.str().starts_with("_vs_out_")) {
            EXPECT_EQ(assign->target_declaration, vertex.out_variables.at(target->name));
            EXPECT_EQ(static_cast<const VariableReference &>(*assign->right).declaration,
                      vertex.in_variables.at(target->name.str().substr(8)));
        }
    }

    // An output named like a uniform shadows it from its place on.
    Prepared shadowing = resolved_once(sources[2]);
    EXPECT_TRUE(ProgramCompiler::apply<ProgramCompiler::InterfaceGenerator>(shadowing.stage(VERTEX)).everything);
}

TEST(Preparation, VariableWalkMarksWhatTheInterfaceGeneratorWalks)
{
    // Outer statements before inner ones; "plain" and the statements
    // without an implicit input, an output or an input declaration are
    // left out. A built-in output counts as any output.
    Prepared prepared({marked_source}, {reorder_declarations});
    EXPECT_EQ(marked_statements(prepared.stage(FRAGMENT)),
              (std::vector<std::string>{"block Extra", "bias", "color", "main()", "for", "if", "to sum", "to color"}));
    EXPECT_EQ(marked_statements(prepared.stage(VERTEX)),
              (std::vector<std::string>{"position", "main()", "count", "tint", "to gl_Position"}));

    // Marks of another tree are not followed blindly.
    Prepared other({marked_source}, {reorder_declarations});
    std::vector<Statement *> marks;
    ProgramCompiler::FunctionResolver functions;
    ProgramCompiler::apply<ProgramCompiler::VariableResolver>(other.stage(VERTEX), functions, marks);
    Prepared resolved({marked_source}, {reorder_declarations, resolve_functions, resolve_variables});
    EXPECT_THROW(
        ProgramCompiler::apply<ProgramCompiler::InterfaceGenerator>(resolved.stage(VERTEX), std::as_const(marks)),
        std::logic_error);
}

TEST(Preparation, ForwardCallsDecideTheSecondOrdering)
{
    {
        Prepared prepared({sources[0]}, {reorder_declarations});
        EXPECT_FALSE(ProgramCompiler::apply<ProgramCompiler::FunctionResolver>(prepared.stage(VERTEX)));
    }
    Prepared prepared({sources[3]}, {reorder_declarations});
    Stage &vertex = prepared.stage(VERTEX);
    EXPECT_TRUE(ProgramCompiler::apply<ProgramCompiler::FunctionResolver>(vertex));
    // Trusting the calls to be in order keeps g before the f it needs.
    ProgramCompiler::apply<ProgramCompiler::DeclarationReorderer>(vertex, true);
    EXPECT_EQ(global_names(vertex),
              (std::vector<std::string>{"struct Light", "position", "scale", "f()", "g{}", "main{}", "f{}"}));
    ProgramCompiler::apply<ProgramCompiler::DeclarationReorderer>(vertex, false);
    EXPECT_EQ(global_names(vertex),
              (std::vector<std::string>{"struct Light", "position", "scale", "f()", "f{}", "g{}", "main{}"}));
}

} // namespace

namespace {

TEST(Preparation, VariableWalkBindsFunctionsAsTheirOwnPass)
{
    const char *const source = "#pragma ORV stage(fragment)\n"
                               "float f();\n"
                               "float a() { return f(); }\n"
                               "float f() { return 1.0; }\n"
                               "float b() { float x = f(); for(int i = 0; i<int(f()); ++i) x += r(x); return x; }\n"
                               "float r(float x) { return x > 0.0 ? r(x - 1.0) : later(); }\n"
                               "float f();\n"
                               "float later() { return 0.0; }\n"
                               "float c = f();\n";
    Prepared alone({source}, {reorder_declarations, resolve_functions});
    Prepared walked({source}, {reorder_declarations});
    ProgramCompiler::FunctionResolver functions;
    ProgramCompiler::apply<ProgramCompiler::VariableResolver>(walked.stage(FRAGMENT), functions);

    auto calls = [](Stage &stage) {
        std::vector<std::string> lines;
        const std::vector<FunctionDeclaration *> declarations = all<FunctionDeclaration>(stage);
        for (FunctionCall *call: all<FunctionCall>(stage))
            lines.push_back(call->name + " " + index_in(declarations, call->declaration));
        for (FunctionDeclaration *func: declarations)
            lines.push_back(func->name + " defined by " + index_in(declarations, func->definition));
        return lines;
    };
    EXPECT_EQ(calls(walked.stage(FRAGMENT)), calls(alone.stage(FRAGMENT)));
    EXPECT_TRUE(functions.get_result());
}

} // namespace
