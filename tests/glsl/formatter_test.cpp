// The GLSL text of a stage: header, printed forms, and the empty lines and
// "#line" directives that keep output lines on source lines.

#include "parse/parser_probe.h"
#include "printed.h"
#include "tree_builder.h"

#include "gl/extensions/arb_explicit_attrib_location.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::Extension;
using Orv::GL::Version;

// Builds the expected desktop header with no extensions. %02d pads the minor version, so
// Version(1, 20) gives "#version 120\n" and Version(3, 30) gives "#version 330\n". No version
// gives an empty string.
std::string header(const Version &version)
{
    return version.is_none() ? std::string() : Orv::format("#version %d%02d\n", version.major, version.minor);
}

// Puts every statement at source 0, so that nothing but the printed forms
// shows.
class Unplace: public Orv::GL::ProgramSyntax::TraversingVisitor {
public:
    using TraversingVisitor::visit;
    void visit(Block &block) override
    {
        for (const auto &statement: block.statements) {
            statement->source = 0;
            statement->line = 1;
        }
        TraversingVisitor::visit(block);
    }
};

std::string print_unplaced(const std::string &text)
{
    Parsed parsed(text);
    Unplace unplace;
    unplace.visit(parsed.module->shared.content);
    return print(parsed.module->shared);
}

TEST(Formatter, TheExampleByteForByte)
{
    Parsed parsed("uniform float k; #pragma ORV stage(fragment)\n"
                  "#version 330\n"
                  "void main()\n"
                  "{\n"
                  "  if (k > 0.0)\n"
                  "    frag_color = vec4(1.0);\n"
                  "  else\n"
                  "    frag_color = vec4(0.0);\n"
                  "}\n");
    Stage &fragment = parsed.module->stages.front();
    fragment.content.statements.emplace_front(parsed.content().front()->clone());

    const std::string body = "uniform float k;\n"
                             "\n"
                             "void main()\n"
                             "{\n"
                             "  if(k>0.0)\n"
                             "    frag_color = vec4(1.0);\n"
                             "  else\n"
                             "    frag_color = vec4(0.0);\n"
                             "}";
    // At 3.30 the directive names the uniform's own line, 1 of source 1. At 1.50 it names the line
    // before, 0.
    EXPECT_EQ(print(fragment), "#version 330\n#line 1 1\n" + body);
    fragment.required_version = Version(1, 50);
    EXPECT_EQ(print(fragment), "#version 150\n#line 0 1\n" + body);
}

TEST(Formatter, PositionsEachStatement)
{
    struct Place {
        int source;
        int line;
    };
    const Version v330(3, 30), v150(1, 50), none;
    const struct {
        std::vector<Place> places;
        Version version;
        const char *text;
    } cases[] = {
        {{{1, 5}, {1, 5}}, v330, "#line 5 1\na;\n#line 5 1\nb;"},
        {{{1, 5}, {1, 6}}, v330, "#line 5 1\na;\nb;"},
        {{{1, 5}, {1, 7}}, v330, "#line 5 1\na;\n\nb;"},
        {{{1, 5}, {1, 8}}, v330, "#line 5 1\na;\n#line 8 1\nb;"},
        {{{1, 5}, {1, 4}}, v330, "#line 5 1\na;\n#line 4 1\nb;"},
        {{{1, 5}, {2, 6}}, v330, "#line 5 1\na;\n#line 6 2\nb;"},
        // Made by a pass: nothing when first, a directive of source 0
        // after a source's statement, and one back to the source after it.
        {{{0, 3}, {1, 5}}, v330, "a;\n#line 5 1\nb;"},
        {{{0, 3}, {0, 9}}, v330, "a;\nb;"},
        {{{1, 5}, {0, 3}, {1, 6}}, v330, "#line 5 1\na;\n#line 3 0\nb;\n#line 6 1\nc;"},
        // Before 3.30 a directive names the line before.
        {{{1, 5}, {1, 8}}, v150, "#line 4 1\na;\n#line 7 1\nb;"},
        {{{1, 1}, {2, 1}}, none, "#line 0 1\na;\n#line 0 2\nb;"},
        {{{1, 5}, {1, 7}}, none, "#line 4 1\na;\n\nb;"},
    };
    for (const auto &c: cases) {
        Stage stage(FRAGMENT);
        stage.required_version = c.version;
        std::string name = "a";
        // Statements are named a, b, c, … by stepping the first letter, matching the expected
        // texts.
        for (const Place &place: c.places) {
            stage.content.statements.push_back(at(place.line, expr(ref(name)), place.source));
            ++name[0];
        }
        EXPECT_EQ(print(stage), header(c.version) + c.text) << c.text;
    }
}

TEST(Formatter, LinesFollowNestedStatements)
{
    // Two declarations on one line, a gap, an else-if, and a plain else
    // whose statement stands two lines below it.
    Parsed parsed("#pragma ORV stage(fragment)\n"
                  "#version 330\n"
                  "uniform float k; out vec4 color;\n"
                  "\n"
                  "\n"
                  "void main()\n"
                  "{\n"
                  "  if (k > 0.0)\n"
                  "    color = vec4(1.0);\n"
                  "  else if (k < 0.0)\n"
                  "    color = vec4(0.5);\n"
                  "  else\n"
                  "  {\n"
                  "    color = vec4(0.0);\n"
                  "  }\n"
                  "}\n");
    EXPECT_EQ(print(parsed.module->stages.front()), "#version 330\n"
                                                    "#line 3 1\n"
                                                    "uniform float k;\n"
                                                    "#line 3 1\n"
                                                    "out vec4 color;\n"
                                                    "#line 6 1\n"
                                                    "void main()\n"
                                                    "{\n"
                                                    "  if(k>0.0)\n"
                                                    "    color = vec4(1.0);\n"
                                                    "  else if(k<0.0)\n"
                                                    "    color = vec4(0.5);\n"
                                                    "  else\n"
                                                    "\n"
                                                    "    color = vec4(0.0);\n"
                                                    "}");
}

TEST(Formatter, Headers)
{
    const struct {
        GLApi api;
        Version version;
        std::vector<const Extension *> extensions;
        const char *text;
    } cases[] = {
        {OPENGL, {3, 30}, {}, "#version 330\n"},
        {OPENGL, {1, 30}, {}, "#version 130\n"},
        {OPENGL, {3, 0}, {}, "#version 300\n"},
        {OPENGL_ES, {1, 0}, {}, "#version 100\n"},
        {OPENGL_ES, {3, 0}, {}, "#version 300 es\n"},
        {OPENGL_ES, {3, 10}, {}, "#version 310 es\n"},
        {OPENGL, {}, {}, ""},
        {OPENGL,
         {1, 50},
         {&Orv::GL::ARB_explicit_attrib_location, &Orv::GL::ARB_uniform_buffer_object},
         "#version 150\n"
         "#extension GL_ARB_explicit_attrib_location: require\n"
         "#extension GL_ARB_uniform_buffer_object: require\n"
         "\n"},
        {OPENGL, {}, {&Orv::GL::EXT_gpu_shader4}, "#extension GL_EXT_gpu_shader4: require\n\n"},
    };
    for (const auto &c: cases) {
        Stage stage(VERTEX);
        stage.required_version = c.version;
        stage.required_extensions = c.extensions;
        EXPECT_EQ(print(stage, c.api), c.text) << c.text;
    }

    // The API of this build, unless told otherwise.
    Stage stage(VERTEX);
    stage.required_version = Version(3, 0);
    // A Formatter made without a target uses the build's API. The expected text is the desktop
    // form of the (3, 0) case above.
    Orv::GL::ProgramCompiler::Formatter formatter;
    formatter.apply(stage);
    EXPECT_EQ(formatter.get_formatted(), "#version 300\n");
}

// Before 1.30 (1.20 or no version), a vertex input prints as attribute, and a vertex output or
// fragment input prints as varying. Fragment outputs, geometry interfaces, uniforms and every
// function parameter keep their own word. From 1.30 the words stay as written.
TEST(Formatter, OldVersionsNameStageInterfacesTheirOwnWay)
{
    const struct {
        StageType type;
        Version version;
        const char *interface;
        bool parameter;
        const char *word;
    } cases[] = {
        {VERTEX, {1, 20}, "in", false, "attribute"},
        {VERTEX, {1, 20}, "out", false, "varying"},
        {FRAGMENT, {1, 20}, "in", false, "varying"},
        {VERTEX, {}, "in", false, "attribute"},
        {FRAGMENT, {1, 20}, "out", false, "out"},
        {VERTEX, {1, 20}, "uniform", false, "uniform"},
        {GEOMETRY, {1, 20}, "in", false, "in"},
        {GEOMETRY, {1, 20}, "out", false, "out"},
        {VERTEX, {1, 30}, "in", false, "in"},
        {VERTEX, {1, 30}, "out", false, "out"},
        {FRAGMENT, {1, 30}, "in", false, "in"},
        {VERTEX, {1, 20}, "in", true, "in"},
        {VERTEX, {1, 20}, "out", true, "out"},
        {FRAGMENT, {1, 20}, "in", true, "in"},
        {FRAGMENT, {1, 20}, "inout", true, "inout"},
    };
    for (const auto &c: cases) {
        Stage stage(c.type);
        stage.required_version = c.version;
        if (c.parameter)
            stage.content.statements.push_back(prototype("void", "f", params(interface_var(c.interface, "vec4", "v"))));
        else
            stage.content.statements.push_back(interface_var(c.interface, "vec4", "v"));
        // Expected text: a prototype with the word on its parameter, or a global declaration using
        // the word.
        const std::string text = Orv::format(c.parameter ? "void f(%s vec4 v);" : "%s vec4 v;", c.word);
        EXPECT_EQ(print(stage), header(c.version) + text) << c.type << " " << c.interface << " " << c.parameter;
    }
}

// One parsed source and the exact text it must print as.
struct FormCase {
    const char *source;
    const char *text;
};

// Layout arguments print without spaces around '='. Struct and block bodies go one member per line
// with two-space indent. A block's instance name is dropped. An empty function body prints an
// empty line between its braces.
TEST(Formatter, GlobalForms)
{
    const FormCase cases[] = {
        {"precision mediump float;", "precision mediump float;"},
        {"import lib;", "import lib;"},
        {"layout(triangles) in;", "layout(triangles) in;"},
        {"layout(triangle_strip, max_vertices = 3) out;", "layout(triangle_strip, max_vertices=3) out;"},
        {"layout(location = 0) flat out highp vec4 c;", "layout(location=0) flat out highp vec4 c;"},
        {"noperspective centroid in vec2 uv;", "noperspective centroid in vec2 uv;"},
        {"const float k = 1.0;", "const float k = 1.0;"},
        {"uniform vec4 colors[4];", "uniform vec4 colors[4];"},
        {"in vec4 color[];", "in vec4 color[];"},
        {"struct S { float a; vec2 b[2]; };", "struct S\n{\n  float a;\n  vec2 b[2];\n};"},
        {"uniform Block { vec4 a; } block;", "uniform Block\n{\n  vec4 a;\n};"},
        {"float f(in float x, out vec2 y);", "float f(in float x, out vec2 y);"},
        {"void f() { }", "void f()\n{\n\n}"},
        {"float f(float x) { return x; } float k;", "float f(float x)\n{\n  return x;\n}\nfloat k;"},
    };
    for (const FormCase &c: cases)
        EXPECT_EQ(print_unplaced(c.source), c.text) << c.source;
}

// Binary operators print without spaces, while assignments, commas and declarations keep them. A
// prefix sign gets a space only after the same sign, so "a- -b" and "a+ ++b" don't merge, but
// "a-+b" needs none. A for with only a condition prints as a while.
TEST(Formatter, StatementForms)
{
    const FormCase cases[] = {
        {"x = -(a + b) * c.xy[i] + f(a, b);", "  x = -(a+b)*c.xy[i]+f(a, b);"},
        {"x = a <= b && !c;", "  x = a<=b&&!c;"},
        {"x += vec2(1.0, 2.0).y;", "  x += vec2(1.0, 2.0).y;"},
        {"i++;", "  i++;"},
        // Prefix operators keep apart from a sign of their own kind.
        {"x = - -y;", "  x = - -y;"},
        {"x = a - -b;", "  x = a- -b;"},
        {"x = a + ++b;", "  x = a+ ++b;"},
        {"x = a - --b;", "  x = a- --b;"},
        {"x = a++ + b;", "  x = a+++b;"},
        {"x = a - +b;", "  x = a-+b;"},
        {"x = -a;", "  x = -a;"},
        {"float v = 1.0;", "  float v = 1.0;"},
        {"return;", "  return;"},
        {"return x;", "  return x;"},
        {"discard;", "  discard;"},
        // Braces where a block does not hold exactly one statement.
        {"if (a) { x = 1; }", "  if(a)\n    x = 1;"},
        {"if (a) { x = 1; y = 2; }", "  if(a)\n  {\n    x = 1;\n    y = 2;\n  }"},
        {"if (a) { } else { x = 1; y = 2; }", "  if(a)\n  {\n\n  }\n  else\n  {\n    x = 1;\n    y = 2;\n  }"},
        {"if (a) if (b) { x = 1; y = 2; }", "  if(a)\n    if(b)\n    {\n      x = 1;\n      y = 2;\n    }"},
        {"if (a) x = 1; else if (b) x = 2; else if (c) x = 3; else x = 4;",
         "  if(a)\n    x = 1;\n  else if(b)\n    x = 2;\n  else if(c)\n    x = 3;\n  else\n    x = 4;"},
        // Loops.
        {"for (;;) { }", "  for(;;) { }"},
        {"for (int i = 0; i < 4; ++i) x += i;", "  for(int i = 0; i<4; ++i)\n    x += i;"},
        {"for (i = 0; ; ) { continue; }", "  for(i = 0;;)\n    continue;"},
        {"for (; ; i++) break;", "  for(;; i++)\n    break;"},
        {"for (; a; ) break;", "  while(a)\n    break;"},
        {"while (a) { x = 1; }", "  while(a)\n    x = 1;"},
        {"while (a) { }", "  while(a) { }"},
    };
    // Each statement is wrapped in main, so its expected text carries main's two-space indent.
    for (const FormCase &c: cases) {
        EXPECT_EQ(print_unplaced(std::string("void main() { ") + c.source + " }"),
                  std::string("void main()\n{\n") + c.text + "\n}")
            << c.source;
    }
}

// The builder's block has an instance name and the array flag, yet prints without either. Its
// members print without "uniform". The builder gives no positions, so nothing prints a directive.
TEST(Formatter, FormsOfResolvedTrees)
{
    // Resolution gives block members the block's interface, which they
    // then leave out; the instance name goes too.
    NodePtr<InterfaceBlock> lights =
        interface_block("uniform", "Lights", uniform("vec4", "ambient"), uniform("float", "range"));
    lights->instance_name = "lights";
    lights->array = true;

    // Blocks made by passes, without the flag: the stage's content never
    // gets braces, a nested block of two statements does.
    Stage stage(FRAGMENT);
    stage.content = block(std::move(lights), function("void", "main", params(),
                                           block(if_else(ref("a"), block(expr(ref("x")), expr(ref("y")))))));
    stage.content.statements.push_back(prototype("void", "f", params()));
    EXPECT_EQ(print(stage), "uniform Lights\n"
                            "{\n"
                            "  vec4 ambient;\n"
                            "  float range;\n"
                            "};\n"
                            "void main()\n"
                            "{\n"
                            "  if(a)\n"
                            "  {\n"
                            "    x;\n"
                            "    y;\n"
                            "  }\n"
                            "}\n"
                            "void f();");
}

// Output well past the room the printer first makes for itself comes out
// whole, with the spacing that looks back at the last character.
TEST(Formatter, LongStage)
{
    // 500 declarations each print a "- -" pair. Expected lines join with "\n" only between them,
    // so there is no trailing newline, and unplacing leaves no directives.
    std::string source;
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        source += Orv::format("float value_%d = - -%d.0;\n", i, i);
        expected += Orv::format("%sfloat value_%d = - -%d.0;", i ? "\n" : "", i, i);
    }
    EXPECT_EQ(print_unplaced(source), expected);
}

TEST(Formatter, SecondApplyGoesOn)
{
    Stage stage(FRAGMENT);
    stage.content = block(at(4, expr(ref("a"))));
    Orv::GL::ProgramCompiler::Formatter formatter(Orv::GL::ProgramCompiler::Target(OPENGL, Version()));
    formatter.apply(stage);
    // A second apply appends to the same output with no separator and no new directive, so the two
    // prints run together as "a;a;". Afterwards the formatter holds no stage.
    formatter.apply(stage);
    EXPECT_EQ(formatter.get_formatted(), "#line 3 1\na;a;");
    EXPECT_EQ(formatter.get_stage(), nullptr);
}

} // namespace
