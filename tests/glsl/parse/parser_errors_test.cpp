// Every error of the parser, one row each, as the whole text.

#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(ParserErrors, GoldenTexts)
{
    const std::vector<ErrorCase> cases = {
        // Token access.
        {"float a, b;", "x.glsl:1: Syntax error at ',': expected ';'"},
        {"const foo a;", "x.glsl:1: Syntax error at 'foo': expected a type"},
        {"float 1;", "x.glsl:1: Syntax error at '1': expected an identifier"},
        // Directives and stage sections.
        {"#include <a.glsl>", "x.glsl:1: Syntax error at 'include': expected a preprocessor directive"},
        {"#define X 1", "x.glsl:1: Unsupported preprocessor directive 'define'"},
        {"\n#ifdef X", "x.glsl:2: Unsupported preprocessor directive 'ifdef'"},
        {"#extension GL_foo : enable", "x.glsl:1: Unsupported preprocessor directive 'extension'"},
        {"#pragma ORV optimize", "x.glsl:1: Unrecognized ORV pragma 'optimize'"},
        {"#pragma ORV", "x.glsl:1: Unrecognized ORV pragma ''"},
        {"void f() {\n#pragma ORV stage(vertex)\n}", "x.glsl:2: Changing stage not allowed here"},
        {"#pragma ORV stage(tessellation)", "x.glsl:1: Syntax error at 'tessellation': expected stage identifier"},
        {"#pragma ORV stage(fragment)\n#pragma ORV stage(geometry)", "x.glsl:2: Stage 'geometry' not allowed here"},
        {"#pragma ORV stage(vertex) x", "x.glsl:1: Syntax error at 'x': expected end of line"},
        {"#version 330 core", "x.glsl:1: Syntax error at 'core': expected end of line"},
        // Declarations.
        {"foo;", "x.glsl:1: Syntax error at 'foo': expected a global declaration"},
        {"#pragma ORV stage(vertex)\nimport a;", "x.glsl:2: Imports are only allowed in the shared section"},
        {"precision float;", "x.glsl:1: Syntax error at 'float': expected a precision qualifier"},
        {"precision highp foo;", "x.glsl:1: Syntax error at 'foo': expected a builtin type"},
        {"layout() in;", "x.glsl:1: Syntax error at ')': expected a layout qualifier name"},
        {"void f() x", "x.glsl:1: Syntax error at 'x': expected '{' or ';'"},
        // Names the emitted GLSL would declare: the driver refuses its
        // keywords and reserved words, so the compiler does first.
        {"int f(int packed) { return packed; }",
         "x.glsl:1: Syntax error at 'packed': expected an identifier, not a reserved word"},
        {"float input;", "x.glsl:1: Syntax error at 'input': expected an identifier, not a reserved word"},
        {"struct S { vec4 filter; };", "x.glsl:1: Syntax error at 'filter': expected an identifier, not a reserved word"},
        {"uniform common { vec4 a; };", "x.glsl:1: Syntax error at 'common': expected an identifier, not a reserved word"},
        {"uniform B { vec4 a; } sample;", "x.glsl:1: Syntax error at 'sample': expected an identifier, not a reserved word"},
        {"void while() {}", "x.glsl:1: Syntax error at 'while': expected an identifier, not a reserved word"},
        {"float vec3;", "x.glsl:1: Syntax error at 'vec3': expected an identifier, not a reserved word"},
        {"void f() { float uvec2; }", "x.glsl:1: Syntax error at 'uvec2': expected an identifier, not a reserved word"},
        {"float dmat4x3;", "x.glsl:1: Syntax error at 'dmat4x3': expected an identifier, not a reserved word"},
        {"float isampler2DMSArray;",
         "x.glsl:1: Syntax error at 'isampler2DMSArray': expected an identifier, not a reserved word"},
        // Statements and expressions.
        {"void f() {", "x.glsl:1: Syntax error at '': expected a statement"},
        {"void f() { a = ; }", "x.glsl:1: Syntax error at ';': expected an expression"},
        {"void f() { a b; }", "x.glsl:1: Syntax error at 'b': expected an operator"},
        {"void f() { obj.f(x); }", "x.glsl:1: Syntax error before '(': function name must be an identifier"},
        // The limit that keeps the tree within the stack of later passes.
        {"float a = " + std::string(2000, '('), "x.glsl:1: Nesting deeper than 1000"},
    };
    expect_errors(cases);
}

// Only declared names are held to the reserved words: a module name is no
// GLSL name, and near-misses of the reserved types are ordinary names.
TEST(ParserErrors, NamesNearReservedWordsAreAccepted)
{
    for (const char *source: {"import interface;", "float vec5;", "float imageSize;", "float sampler2DX;",
                              "float packed_rgb;", "float Input;", "float dmat5;"})
        EXPECT_NO_THROW(Orv::GL::ProgramParser().parse(source, "x.glsl", 1)) << source;
}

TEST(ParserErrors, LineIsTheCurrentLineAfterLookAhead)
{
    // The missing ';' is found at the next declaration's first token.
    EXPECT_EQ(parse_error("uniform vec4 a\nuniform vec4 b;"), "x.glsl:2: Syntax error at 'uniform': expected ';'");
    // The source name is the one given to parse.
    Orv::GL::ProgramParser parser;
    EXPECT_EQ(Orv::Testing::thrown_text<std::runtime_error>([&] { parser.parse("\n\n?", "lib/noise.glsl", 3); }),
              "lib/noise.glsl:3: Syntax error at '?': expected a global declaration");
}

} // namespace
