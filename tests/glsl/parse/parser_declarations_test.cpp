/*
 * Parses short sources with the Parsed helper and checks the fields of each resulting declaration
 * node, fetched by its position and expected node type. The cases cover variable qualifiers,
 * arrays and initializers; layouts, imports and precision statements; and structs and interface
 * blocks. Function prototypes, definitions and their parameters follow. The last test compares the
 * complete syntax error text for malformed declarations through expect_errors, with the source
 * name x.glsl and line included.
 */
#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(ParserDeclarations, VariableQualifiersArraysAndInitializers)
{
    // Each line is one declaration, fetched below by its zero-based index.
    Parsed parsed("const highp float pi = 3.14;\n"
                  "flat centroid out mediump vec4 colors[4];\n"
                  "smooth sample in vec2 uv;\n"
                  "uniform lowp float weights[];\n"
                  "in out float twice;\n");
    const auto &pi = parsed.at<VariableDeclaration>(0);
    EXPECT_TRUE(pi.constant);
    EXPECT_EQ(pi.precision, "highp");
    EXPECT_EQ(pi.type, "float");
    EXPECT_EQ(pi.name, "pi");
    // array false, together with the null layout checked below, marks a declaration with no
    // brackets and no layout().
    EXPECT_FALSE(pi.array);
    EXPECT_EQ(show(*pi.initializer), "3.14");
    EXPECT_EQ(pi.layout.get(), nullptr);

    const auto &colors = parsed.at<VariableDeclaration>(1);
    EXPECT_FALSE(colors.constant);
    // Interpolation, sampling, interface and precision are stored as keyword text in separate
    // fields.
    EXPECT_EQ(colors.interpolation, "flat");
    EXPECT_EQ(colors.sampling, "centroid");
    EXPECT_EQ(colors.interface, "out");
    EXPECT_EQ(colors.precision, "mediump");
    // A sized array sets array and keeps the size as an expression, shown here as its text "4".
    EXPECT_TRUE(colors.array);
    EXPECT_EQ(show(*colors.array_size), "4");
    EXPECT_EQ(colors.initializer.get(), nullptr);

    const auto &uv = parsed.at<VariableDeclaration>(2);
    EXPECT_EQ(uv.interpolation, "smooth");
    EXPECT_EQ(uv.sampling, "sample");
    EXPECT_EQ(uv.interface, "in");

    const auto &weights = parsed.at<VariableDeclaration>(3);
    EXPECT_TRUE(weights.array);
    // Empty brackets set array but leave array_size null, which tells unsized arrays from sized
    // ones.
    EXPECT_EQ(weights.array_size.get(), nullptr);

    // A later qualifier of the same kind replaces the earlier one.
    EXPECT_EQ(parsed.at<VariableDeclaration>(4).interface, "out");
}

TEST(ParserDeclarations, LayoutsImportsAndPrecision)
{
    Parsed parsed("import shadow;\n"
                  "precision mediump float;\n"
                  "layout(triangles) in;\n"
                  "layout(max_vertices = 3, triangle_strip) out;\n"
                  "layout(location = 0) out vec4 color;\n"
                  "layout(std140) vec3 v;\n");
    // import and precision become their own node types, not variable declarations.
    EXPECT_EQ(parsed.at<Import>(0).module, "shadow");
    EXPECT_EQ(parsed.at<Precision>(1).precision, "mediump");
    EXPECT_EQ(parsed.at<Precision>(1).type, "float");

    // layout(...) followed only by in or out and ';' becomes an InterfaceLayout holding the
    // qualifier list by value; on a variable declaration the layout is a pointer instead.
    const auto &input = parsed.at<InterfaceLayout>(2);
    EXPECT_EQ(input.interface, "in");
    ASSERT_EQ(input.layout.qualifiers.size(), 1u);
    EXPECT_EQ(input.layout.qualifiers[0].identifier, "triangles");
    // A qualifier written without "= value" has an empty value string.
    EXPECT_EQ(input.layout.qualifiers[0].value, "");

    const auto &output = parsed.at<InterfaceLayout>(3);
    ASSERT_EQ(output.layout.qualifiers.size(), 2u);
    EXPECT_EQ(output.layout.qualifiers[0].identifier, "max_vertices");
    // Values are kept as text ("3"), not converted to numbers.
    EXPECT_EQ(output.layout.qualifiers[0].value, "3");
    EXPECT_EQ(output.layout.qualifiers[1].identifier, "triangle_strip");

    const auto &color = parsed.at<VariableDeclaration>(4);
    EXPECT_EQ(color.interface, "out");
    ASSERT_NE(color.layout.get(), nullptr);
    ASSERT_EQ(color.layout->qualifiers.size(), 1u);
    EXPECT_EQ(color.layout->qualifiers[0].identifier, "location");
    EXPECT_EQ(color.layout->qualifiers[0].value, "0");
    // std140 on a plain variable parses, so qualifier names are not checked against the kind of
    // declaration.
    EXPECT_EQ(parsed.at<VariableDeclaration>(5).layout->qualifiers[0].identifier, "std140");
}

TEST(ParserDeclarations, StructsAndInterfaceBlocks)
{
    Parsed parsed("struct Light { vec3 color; float d[]; };\n"
                  "uniform Light light;\n"
                  "uniform Lighting { Light lights[4]; };\n"
                  "in VertexData { vec3 normal; } gl_in[];\n"
                  "out Fragment { vec4 c; } frag;\n");
    const auto &light = parsed.at<StructDeclaration>(0);
    EXPECT_EQ(light.name, "Light");
    // Members are a braced statement block holding one VariableDeclaration per member; an unsized
    // member array is stored as for globals.
    ASSERT_EQ(light.members.statements.size(), 2u);
    EXPECT_TRUE(light.members.use_braces);
    const auto &d = dynamic_cast<VariableDeclaration &>(*light.members.statements.back());
    EXPECT_TRUE(d.array);
    EXPECT_EQ(d.array_size.get(), nullptr);

    // After its declaration Light is a type name, so "uniform Light light" is a variable; "uniform
    // Lighting {" is followed by a brace and becomes a block.
    EXPECT_EQ(parsed.at<VariableDeclaration>(1).type, "Light");

    const auto &lighting = parsed.at<InterfaceBlock>(2);
    EXPECT_EQ(lighting.interface, "uniform");
    EXPECT_EQ(lighting.name, "Lighting");
    // An anonymous block has an empty instance name and no array flag.
    EXPECT_EQ(lighting.instance_name, "");
    EXPECT_FALSE(lighting.array);
    EXPECT_EQ(lighting.members.statements.size(), 1u);
    EXPECT_TRUE(lighting.members.use_braces);

    const auto &in = parsed.at<InterfaceBlock>(3);
    EXPECT_EQ(in.instance_name, "gl_in");
    // "gl_in[]" sets array on the block instance, as empty brackets do on variables.
    EXPECT_TRUE(in.array);
    const auto &out = parsed.at<InterfaceBlock>(4);
    EXPECT_EQ(out.instance_name, "frag");
    EXPECT_FALSE(out.array);
}

TEST(ParserDeclarations, Functions)
{
    Parsed parsed("struct Light { vec3 color; };\n"
                  "vec4 shade(in vec3 n, out float k,\n inout Light l, vec2 uv);\n"
                  "void main() { }\n"
                  "float one() { return 1.0; }\n");
    const auto &shade = parsed.at<FunctionDeclaration>(1);
    EXPECT_EQ(shade.return_type, "vec4");
    EXPECT_EQ(shade.name, "shade");
    // A prototype ending in ';' has a null definition and an empty body.
    EXPECT_EQ(shade.definition, nullptr);
    EXPECT_TRUE(shade.body.statements.empty());
    const struct {
        const char *interface, *type, *name;
    } parameters[] = {{"in", "vec3", "n"}, {"out", "float", "k"}, {"inout", "Light", "l"}, {"", "vec2", "uv"}};
    ASSERT_EQ(shade.parameters.size(), std::size(parameters));
    for (std::size_t i = 0; i < std::size(parameters); ++i) {
        const VariableDeclaration &parameter = *shade.parameters[i];
        EXPECT_EQ(parameter.interface, parameters[i].interface);
        EXPECT_EQ(parameter.type, parameters[i].type);
        EXPECT_EQ(parameter.name, parameters[i].name);
    }

    const auto &main = parsed.at<FunctionDeclaration>(2);
    // A function with a body points definition at itself.
    EXPECT_EQ(main.definition, &main);
    EXPECT_TRUE(main.parameters.empty());
    EXPECT_TRUE(main.body.statements.empty());
    // Even an empty body is marked as braced.
    EXPECT_TRUE(main.body.use_braces);

    const auto &one = parsed.at<FunctionDeclaration>(3);
    EXPECT_EQ(one.body.statements.size(), 1u);
    EXPECT_TRUE(one.body.use_braces);
}

TEST(ParserDeclarations, Errors)
{
    // A parameter is only an optional direction, a type and a name. So "void" alone, a default
    // value, const and array brackets each fail at the first token past that form. A layout before
    // a uniform block is rejected at the block name. At end of input the token shown is empty, as
    // in the last two rows.
    const std::vector<ErrorCase> cases = {
        {"layout(std140) uniform Block { float a; };", "x.glsl:1: Syntax error at 'Block': expected a type"},
        {"layout() in;", "x.glsl:1: Syntax error at ')': expected a layout qualifier name"},
        {"Light l; struct Light { float a; };", "x.glsl:1: Syntax error at 'Light': expected a global declaration"},
        {"struct Light { float a; } Light l;", "x.glsl:1: Syntax error at 'Light': expected ';'"},
        {"uniform Light { float a; } l[4];", "x.glsl:1: Syntax error at '4': expected ']'"},
        {"void f(void) {}", "x.glsl:1: Syntax error at ')': expected an identifier"},
        {"void f(float a = 1.0) {}", "x.glsl:1: Syntax error at '=': expected ','"},
        {"void f(const float a) {}", "x.glsl:1: Syntax error at 'const': expected a type"},
        {"void f(float a[2]) {}", "x.glsl:1: Syntax error at '[': expected ','"},
        {"void f()", "x.glsl:1: Syntax error at '': expected '{' or ';'"},
        {"float a", "x.glsl:1: Syntax error at '': expected ';'"},
    };
    expect_errors(cases);
}

} // namespace
