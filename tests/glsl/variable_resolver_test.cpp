/*
 * Checks the variable resolution pass on stages prepared from GLSL source. Each test builds a
 * Prepared from source strings and takes a Stage. It then compares the declaration bound to each
 * VariableReference, MemberAccess or Assignment with declarations looked up by name through named.
 * The helper bindings lists one entry per node of the given kind and name, in source order, with
 * nullptr where nothing was bound. The last tests rerun resolve_variables on an edited tree, and
 * pass the printed stages through an external GLSL validator.
 */
#include "prepared.h"

#include "gl/programs/compiler/program_compiler.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;

using Declarations = std::vector<VariableDeclaration *>;

// x is declared three times (the uniform, p's parameter, l's local), i twice (main's float and the
// loop's int) and s twice (main's and the branch's).
const std::string scopes_source = "#version 330\n"
                                  "#pragma ORV stage(fragment)\n"
                                  "uniform float x;\n"
                                  "out vec4 color;\n"
                                  "float p(float x) { return x; }\n"
                                  "float q() { return x; }\n"
                                  "float l() { float x = 2.0; return x; }\n"
                                  "void main() {\n"
                                  "  float s = 0.0;\n"
                                  "  float i = 5.0;\n"
                                  "  for (int i = 0; i < 4; ++i) s += float(i);\n"
                                  "  if (s > 1.0) { float s = x; color = vec4(s); }\n"
                                  "  color = vec4(s + i + p(x) + q() + l());\n"
                                  "}\n";

// Every reference should bind to the innermost declaration visible where it stands, and leave the
// outer one in force once the inner scope closes.
TEST(VariableResolver, LocalsParametersAndLoopVariablesShadowOnlyInTheirScope)
{
    Prepared prepared({scopes_source});
    Stage &stage = prepared.stage(FRAGMENT);
    // Source order gives x[0] the uniform, x[1] p's parameter and x[2] l's local.
    Declarations x = named<VariableDeclaration>(stage, "x");
    // The ASSERT ends the test before the fixed indexes below can run past a shorter vector.
    ASSERT_EQ(x.size(), 3u);
    // p's parameter, then q's global, l's local, the global in the branch
    // and in main again.
    EXPECT_EQ(bindings<VariableReference>(stage, "x"), (Declarations{x[1], x[0], x[2], x[0], x[0]}));

    // i[0] is main's float i and i[1] the loop's int i; the references are i < 4, ++i, float(i)
    // and finally s + i.
    Declarations i = named<VariableDeclaration>(stage, "i");
    ASSERT_EQ(i.size(), 2u);
    // Condition, loop expression and body see the loop's i; after the loop
    // the outer one is back.
    EXPECT_EQ(bindings<VariableReference>(stage, "i"), (Declarations{i[1], i[1], i[1], i[0]}));

    Declarations s = named<VariableDeclaration>(stage, "s");
    ASSERT_EQ(s.size(), 2u);
    // References in order: s += float(i) and s > 1.0 take main's s, vec4(s) inside the branch
    // takes the branch's s, and s + i is back to main's.
    EXPECT_EQ(bindings<VariableReference>(stage, "s"), (Declarations{s[0], s[0], s[1], s[0]}));
}

TEST(VariableResolver, InterfaceBlockMembersResolveByTheirBareNames)
{
    // Lights has an instance name and Material has none; tint carries its own in qualifier inside
    // a uniform block.
    Prepared prepared({"#version 330\n"
                       "#pragma ORV stage(fragment)\n"
                       "uniform Lights { vec3 pos; float power; } lights;\n"
                       "uniform Material { in vec4 tint; };\n"
                       "out vec4 color;\n"
                       "void main() { color = vec4(pos + lights.pos, power) * tint + vec4(lights); }\n"});
    Stage &stage = prepared.stage(FRAGMENT);
    VariableDeclaration *pos = named<VariableDeclaration>(stage, "pos").at(0);
    VariableDeclaration *tint = named<VariableDeclaration>(stage, "tint").at(0);
    // pos has no qualifier of its own, so it takes its block's uniform interface.
    EXPECT_EQ(pos->interface, "uniform");
    // A member's own interface is kept.
    EXPECT_EQ(tint->interface, "in");
    EXPECT_EQ(bindings<VariableReference>(stage, "pos"), (Declarations{pos}));
    EXPECT_EQ(bindings<VariableReference>(stage, "power"), (Declarations{named<VariableDeclaration>(stage, "power").at(0)}));
    EXPECT_EQ(bindings<VariableReference>(stage, "tint"), (Declarations{tint}));
    // The instance name is no variable, and so nothing is reached through it.
    EXPECT_EQ(bindings<VariableReference>(stage, "lights"), (Declarations{nullptr, nullptr}));
    // The member access lights.pos stays unbound because its object is unbound.
    EXPECT_EQ(bindings<MemberAccess>(stage, "pos"), (Declarations{nullptr}));
    // The members are in their block's scope and in the enclosing one.
    EXPECT_EQ(stage.content.variables.at("pos"), pos);
    EXPECT_EQ(named<InterfaceBlock>(stage, "Lights").at(0)->members.variables.at("pos"), pos);
    // Members that took their block's interface print without it.
    EXPECT_NE(prepared.code(FRAGMENT).find("uniform Lights\n{\n  vec3 pos;\n  float power;\n};\n"
                                           "uniform Material\n{\n  in vec4 tint;\n};\n"),
              std::string::npos)
        << prepared.code(FRAGMENT);
}

// Eight assignments, counting those nested inside another assignment's value; the initializers of
// declarations are not Assignment nodes.
const std::string assignments_source = "#version 330\n"
                                       "#pragma ORV stage(fragment)\n"
                                       "out vec4 color;\n"
                                       "void main() {\n"
                                       "  float a[4];\n"
                                       "  int i = 0;\n"
                                       "  int j = 1;\n"
                                       "  float x = 0.0;\n"
                                       "  float b; float c = 1.0;\n"
                                       "  a[i] = a[j] + 1.0;\n"
                                       "  x += 1.0;\n"
                                       "  a[i] = x;\n"
                                       "  x = b = c;\n"
                                       "  x = (b = x + 1.0);\n"
                                       "  color = vec4(x);\n"
                                       "}\n";

// self_referencing is expected to be true when the value read by the assignment uses its own
// target, as with a compound operator or a[j] on the right of a[i].
TEST(VariableResolver, AssignmentTargetsAndSelfReference)
{
    Prepared prepared({assignments_source});
    Stage &stage = prepared.stage(FRAGMENT);
    auto decl = [&](const char *name) { return named<VariableDeclaration>(stage, name).at(0); };
    struct Expected {
        VariableDeclaration *target;
        bool self_referencing;
    };
    const std::vector<Expected> expected = {
        {decl("a"), true},      // a[i] = a[j] + 1.0
        {decl("x"), true},      // x += 1.0
        {decl("a"), false},     // a[i] = x: the index is no target
        {decl("x"), false},     // x = b = c
        {decl("b"), false},     // ... b = c
        {decl("x"), true},      // x = (b = x + 1.0): the inner value reads x
        {decl("b"), false},     // ... b = x + 1.0
        {decl("color"), false}, // color = vec4(x)
    };
    // all returns the assignments in source order, with an outer assignment before the one nested
    // in its value.
    std::vector<Assignment *> assignments = all<Assignment>(stage);
    ASSERT_EQ(assignments.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(assignments[n]->target_declaration, expected[n].target) << "assignment " << n;
        EXPECT_EQ(assignments[n]->self_referencing, expected[n].self_referencing) << "assignment " << n;
    }
    // The index of a subscript is resolved too.
    EXPECT_EQ(bindings<VariableReference>(stage, "i"), (Declarations{decl("i"), decl("i")}));

    // The target nowhere is declared nowhere, so the target stays null and the value x is not
    // taken as self reference.
    Prepared unresolved({"#pragma ORV stage(fragment)\n"
                         "void main() { float x = 1.0; nowhere = x; }\n"});
    Assignment *assignment = all<Assignment>(unresolved.stage(FRAGMENT)).at(0);
    EXPECT_EQ(assignment->target_declaration, nullptr);
    EXPECT_FALSE(assignment->self_referencing);
}

// o.inner.v, arr[1].inner.v and o.list[0].v reach v through a variable, a subscript and a struct
// array member; make().inner.v starts from a call.
const std::string members_source = "#version 330\n"
                                   "#pragma ORV stage(fragment)\n"
                                   "struct Inner { float v; };\n"
                                   "struct Outer { Inner inner; Inner list[2]; };\n"
                                   "uniform Outer o;\n"
                                   "uniform Outer arr[2];\n"
                                   "uniform vec4 p;\n"
                                   "out vec4 color;\n"
                                   "Outer make() { return o; }\n"
                                   "void main() {\n"
                                   "  color = vec4(o.inner.v + arr[1].inner.v + o.list[0].v + make().inner.v) + p.xyzw;\n"
                                   "}\n";

TEST(VariableResolver, MembersResolveInTheStructTypeOfTheirObject)
{
    Prepared prepared({members_source});
    Stage &stage = prepared.stage(FRAGMENT);
    StructDeclaration *inner = named<StructDeclaration>(stage, "Inner").at(0);
    StructDeclaration *outer = named<StructDeclaration>(stage, "Outer").at(0);
    VariableDeclaration *v = inner->members.variables.at("v");
    VariableDeclaration *inner_member = outer->members.variables.at("inner");
    VariableDeclaration *list = outer->members.variables.at("list");
    // The variable's type name is looked up among the struct types to fill type_declaration.
    EXPECT_EQ(named<VariableDeclaration>(stage, "o").at(0)->type_declaration, outer);
    EXPECT_EQ(inner_member->type_declaration, inner);
    EXPECT_EQ(stage.content.struct_types.at("Outer"), outer);

    // The member of a call's value is not resolved; a swizzle is no member.
    EXPECT_EQ(bindings<MemberAccess>(stage, "inner"), (Declarations{inner_member, inner_member, nullptr}));
    // The fourth v is make().inner.v, whose object chain starts at an unresolved call.
    EXPECT_EQ(bindings<MemberAccess>(stage, "v"), (Declarations{v, v, v, nullptr}));
    EXPECT_EQ(bindings<MemberAccess>(stage, "list"), (Declarations{list}));
    // p is a vec4 with no struct type, so the swizzle xyzw finds no member declaration.
    EXPECT_EQ(bindings<MemberAccess>(stage, "xyzw"), (Declarations{nullptr}));
}

TEST(VariableResolver, NextRunKnowsEarlierStructsButNoRemovedVariable)
{
    // The second argument makes resolve_variables the pass applied here, and the test calls it
    // again after editing the tree.
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "struct S { float m; };\n"
                       "uniform float gone;\n"
                       "out vec4 color;\n"
                       "void main() { color = vec4(gone); }\n"},
                      {resolve_variables});
    Stage &stage = prepared.stage(FRAGMENT);
    ASSERT_NE(bindings<VariableReference>(stage, "gone").at(0), nullptr);

    // Take the variable out, and move the struct behind a new use of it.
    NodeList<Statement> &statements = stage.content.statements;
    // The statements start as struct S, uniform gone, out color, main. After the edits they are: s
    // of type S, color, main, struct S.
    NodePtr<Statement> strct = statements.front();
    statements.pop_front();
    statements.pop_front();
    statements.push_back(strct);
    NodePtr<VariableDeclaration> use = make_node<VariableDeclaration>();
    use->type = "S";
    use->name = "s";
    statements.push_front(use);

    // The second run rebuilds the variables map from the edited tree, so gone is absent and its
    // remaining reference binds to nothing.
    resolve_variables(stage);
    EXPECT_EQ(stage.content.variables.count("gone"), 0u);
    EXPECT_EQ(bindings<VariableReference>(stage, "gone"), (Declarations{nullptr}));
    // The struct types map is only overwritten: a struct of the last run is
    // known from the start of the next.
    EXPECT_EQ(use->type_declaration, strct.get());
}

// Two struct names of 70 and 71 characters must each resolve to their own declaration, in main and
// inside f.
TEST(VariableResolver, StructTypesResolveWhateverTheirNameLength)
{
    // Names past 63 characters share one length class.
    const std::string long_name(70, 'L');
    const std::string longer_name = long_name + "x";
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "struct " + long_name + " { float m; };\n"
                       "struct " + longer_name + " { float n; };\n"
                       "out vec4 color;\n"
                       "float f() { " + longer_name + " local; return local.n; }\n"
                       "void main() {\n"
                       "  " + long_name + " x; " + longer_name + " y; float z = 0.0;\n"
                       "  color = vec4(x.m + y.n + z + f());\n"
                       "}\n"});
    Stage &stage = prepared.stage(FRAGMENT);
    StructDeclaration *longer = named<StructDeclaration>(stage, longer_name).at(0);
    EXPECT_EQ(named<VariableDeclaration>(stage, "x").at(0)->type_declaration,
              named<StructDeclaration>(stage, long_name).at(0));
    EXPECT_EQ(named<VariableDeclaration>(stage, "y").at(0)->type_declaration, longer);
    EXPECT_EQ(named<VariableDeclaration>(stage, "local").at(0)->type_declaration, longer);
    // z has the built-in type float, so no struct declaration is bound.
    EXPECT_EQ(named<VariableDeclaration>(stage, "z").at(0)->type_declaration, nullptr);
    VariableDeclaration *n = longer->members.variables.at("n");
    // The two accesses are local.n in f and y.n in main, both resolved in the longer struct.
    EXPECT_EQ(bindings<MemberAccess>(stage, "n"), (Declarations{n, n}));
}

// Two stages in one source: the vertex stage writes built-in outputs, and the geometry stage reads
// gl_in.
const std::string builtins_source = "#version 330\n"
                                    "#pragma ORV stage(vertex)\n"
                                    "void main() { gl_Position = vec4(0.0); gl_ClipDistance[0] = 1.0; }\n"
                                    "#pragma ORV stage(geometry)\n"
                                    "layout(points) in;\n"
                                    "layout(points, max_vertices = 1) out;\n"
                                    "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n";

// References that the stage does not declare fall back to the built-in stage of the same kind. A
// stage's own declaration with the same name takes precedence.
TEST(VariableResolver, StageDeclarationsShadowTheBuiltIns)
{
    Prepared prepared({builtins_source + "#pragma ORV stage(fragment)\n"
                                         "out vec4 color;\n"
                                         "void main() { color = gl_Position; }\n"});
    Stage *builtin = ProgramCompiler::get_builtin_stage(VERTEX);
    Stage &vertex = prepared.stage(VERTEX);
    EXPECT_EQ(bindings<VariableReference>(vertex, "gl_Position"), (Declarations{builtin->content.variables.at("gl_Position")}));
    // Assignment 1 is gl_ClipDistance[0] = 1.0; the subscripted target still resolves to the
    // built-in array.
    EXPECT_EQ(all<Assignment>(vertex).at(1)->target_declaration, builtin->content.variables.at("gl_ClipDistance"));
    // There is no built-in fragment stage.
    EXPECT_EQ(bindings<VariableReference>(prepared.stage(FRAGMENT), "gl_Position"), (Declarations{nullptr}));

    Prepared own({"#pragma ORV stage(vertex)\n"
                  "out vec4 gl_Position;\n"
                  "void main() { gl_Position = vec4(0.0); }\n"});
    Stage &stage = own.stage(VERTEX);
    EXPECT_EQ(bindings<VariableReference>(stage, "gl_Position"), (Declarations{named<VariableDeclaration>(stage, "gl_Position").at(0)}));
}

// Inside the geometry stage only the assignment target gl_Position is a VariableReference; the
// right side is a MemberAccess on gl_in[0].
TEST(VariableResolver, GeometryStageSeesTheOutputMembersAndNoInstanceName)
{
    Prepared prepared({builtins_source});
    Stage &stage = prepared.stage(GEOMETRY);
    Stage *builtin = ProgramCompiler::get_builtin_stage(GEOMETRY);
    VariableDeclaration *position = builtin->content.variables.at("gl_Position");
    EXPECT_EQ(position->interface, "out");
    EXPECT_EQ(bindings<VariableReference>(stage, "gl_Position"), (Declarations{position}));
    // gl_in stays unbound, so gl_in[0].gl_Position has no member declaration either.
    EXPECT_EQ(bindings<VariableReference>(stage, "gl_in"), (Declarations{nullptr}));
    EXPECT_EQ(bindings<MemberAccess>(stage, "gl_Position"), (Declarations{nullptr}));
}

TEST(VariableResolver, PrintedStagesPassTheValidator)
{
    std::vector<Orv::Testing::GlslText> texts;
    // A source can hold several stages, so each Prepared may add several texts.
    for (const std::string &source: {scopes_source, assignments_source, members_source, builtins_source}) {
        for (Orv::Testing::GlslText &text: Prepared({source}).texts())
            texts.push_back(std::move(text));
    }
    // The checks come back in the same order as the texts, so index i pairs each result with its
    // text and log.
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << checks[i].log;
}

} // namespace
