/*
 * Checks how the parser groups expressions by parsing each one inside a one-statement main and
 * rendering it with show. The rendering is a prefix notation: parentheses for operators, square
 * brackets for assignments, angle brackets for parentheses written in the source, braces for
 * calls, with '!' marking calls to type names. The tests cover precedence and associativity, the
 * separate Assignment node class, and when a call counts as a constructor. They also check the
 * hand-matched builtin type names with their near misses, and expression syntax errors reported
 * from inside main.
 */
#include "parser_probe.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

// The expression of the one statement in main's body.
std::string grouping(const std::string &expression, const std::string &before = "")
{
    // before goes ahead of main so a test can declare a struct first; main is then the last global
    // statement, which the next line fetches.
    Parsed parsed(before + "void main() { " + expression + "; }");
    const auto &main = parsed.at<FunctionDeclaration>(parsed.content().size() - 1);
    return show(*main.body.statements.front());
}

TEST(ParserExpressions, Grouping)
{
    // Worked groupings: "a - b - c" groups left as (- (- a b) c), while assignments and ?: group
    // right. Prefix operators are tagged pre and postfix ones post. "-a[i]++" shows indexing and
    // postfix binding tighter than prefix minus.
    const struct {
        const char *expression;
        const char *tree;
    } cases[] = {
        {"a = b = c", "[= a [= b c]]"},
        {"a += b -= c", "[+= a [-= b c]]"},
        {"a - b - c", "(- (- a b) c)"},
        {"a + b * c", "(+ a (* b c))"},
        {"a * b + c", "(+ (* a b) c)"},
        {"(a + b) * c", "(* <(+ a b)> c)"},
        {"a ? b : c", "(? a (: b c))"},
        {"a ? b : c ? d : e", "(? a (: b (? c (: d e))))"},
        {"x = a || b && c", "[= x (|| a (&& b c))]"},
        {"a < b == c >= d", "(== (< a b) (>= c d))"},
        {"a ^^ b | c ^ d & e", "(^^ a (| b (^ c (& d e))))"},
        {"a << 1 + 2", "(<< a (+ 1 2))"},
        {"x[i][j]", "([] ([] x i) j)"},
        {"x[i + 1].y", "(. ([] x (+ i 1)) y)"},
        {"a.b.xyz", "(. (. a b) xyz)"},
        {"- -a", "(-pre (-pre a))"},
        {"!!a", "(!pre (!pre a))"},
        {"-a * b", "(* (-pre a) b)"},
        {"-a[i]++", "(-pre (++post ([] a i)))"},
        {"++i", "(++pre i)"},
        {"i++ + 1", "(+ (++post i) 1)"},
        {"~a % 2", "(% (~pre a) 2)"},
        {"f(a, b + c, g())", "f{a, (+ b c), g{}}"},
        {"x = vec4(1.0)", "[= x vec4!{1.0}]"},
        {"x = mat3x4(m)", "[= x mat3x4!{m}]"},
        {"true && false", "(&& true false)"},
        {"1.5e-3 * 2e3", "(* 1.5e-3 2e3)"},
    };
    for (const auto &c: cases)
        EXPECT_EQ(grouping(c.expression), c.tree) << c.expression;
}

TEST(ParserExpressions, AssignmentsAreTheirOwnClass)
{
    // Both a simple and a compound assignment must be Assignment nodes, and neither right side may
    // be one.
    Parsed parsed("void main() { a = b + c; a <<= 1; }");
    auto &body = parsed.at<FunctionDeclaration>(0).body.statements;
    for (auto &statement: body) {
        const Expression &expression = *dynamic_cast<ExpressionStatement &>(*statement).expression;
        EXPECT_NE(dynamic_cast<const Assignment *>(&expression), nullptr);
        const auto &assignment = dynamic_cast<const Assignment &>(expression);
        EXPECT_EQ(dynamic_cast<const Assignment *>(assignment.right.get()), nullptr);
    }
}

TEST(ParserExpressions, ConstructorFlagOnlyForTypes)
{
    // A struct is a type from its declaration's ";" on.
    // (A statement that begins with a type is a declaration, hence "x =".)
    const std::string light = "struct Light { vec3 color; };\n";
    // Light counts as a type only once the struct is declared, so without it Light(a) is an
    // ordinary call. Case matters, so light(a) stays a call even with the struct.
    EXPECT_EQ(grouping("x = Light(a)", light), "[= x Light!{a}]");
    EXPECT_EQ(grouping("x = light(a)", light), "[= x light{a}]");
    EXPECT_EQ(grouping("x = Light(a)"), "[= x Light{a}]");
    EXPECT_EQ(grouping("x = vec(a)"), "[= x vec{a}]");
    // sampler2DArrayShadow is matched as a builtin type and sampler3DShadow is not, though the two
    // look alike.
    EXPECT_EQ(grouping("x = sampler2DArrayShadow(a)"), "[= x sampler2DArrayShadow!{a}]");
    EXPECT_EQ(grouping("x = sampler3DShadow(a)"), "[= x sampler3DShadow{a}]");
}

// Builtin type names are matched by hand; every form and the near misses
// around each.
TEST(ParserExpressions, BuiltinTypeNames)
{
    // Every name here must render with '!' as a constructor call.
    const char *types[] = {"void", "float", "int", "bool", "vec2", "vec4", "ivec3", "bvec2", "mat2", "mat4",
                           "mat2x4", "mat4x3", "sampler1D", "sampler2D", "sampler3D", "samplerCube",
                           "sampler1DArray", "sampler2DShadow", "samplerCubeArrayShadow", "samplerCubeShadow"};
    for (const char *type : types)
        EXPECT_EQ(grouping(std::string("x = ") + type + "(a)"), std::string("[= x ") + type + "!{a}]") << type;
    // Each of these misses a builtin name by a letter, a digit, an extra or missing part, case or
    // a prefix, or is another keyword; all must render as ordinary calls.
    const char *others[] = {"voids", "in", "b", "ivec", "vec1", "vec5", "uvec2", "ivec22", "bvec4x", "ibvec2",
                            "imat2", "mat", "mat5", "mat2x", "mat2x5", "mat2y3", "mat2x3x", "sampler",
                            "sampler4D", "sampler3DArray", "samplerArray", "sampler2DShadowArray",
                            "samplerCubeArrayShadows", "Sampler2D", "_vec2"};
    for (const char *other : others)
        EXPECT_EQ(grouping(std::string("x = ") + other + "(a)"), std::string("[= x ") + other + "{a}]") << other;
}

TEST(ParserExpressions, Errors)
{
    // A call needs a plain identifier before '('. A member, a parenthesized name or an indexed
    // value is rejected with "before '('" rather than at a token. Float suffixes, numbers starting
    // with '.', the comma operator, nested blocks and do-while are all refused.
    const std::vector<ErrorCase> cases = {
        {"obj.f(x);", "x.glsl:1: Syntax error before '(': function name must be an identifier"},
        {"(f)(x);", "x.glsl:1: Syntax error before '(': function name must be an identifier"},
        {"a[0](x);", "x.glsl:1: Syntax error before '(': function name must be an identifier"},
        {"x = 1.0f;", "x.glsl:1: Syntax error at 'f': expected an operator"},
        {"x = .5;", "x.glsl:1: Syntax error at '.': expected an expression"},
        {"a = 1, b = 2;", "x.glsl:1: Syntax error at ',': expected ';'"},
        {"{ a = 1; }", "x.glsl:1: Syntax error at '{': expected an expression"},
        {"do { } while (a);", "x.glsl:1: Syntax error at '{': expected an operator"},
        {"a * * b;", "x.glsl:1: Syntax error at '*': expected an expression"},
        {"f(a,);", "x.glsl:1: Syntax error at ')': expected an expression"},
        {"f(a b);", "x.glsl:1: Syntax error at 'b': expected an operator"},
        {"a.1;", "x.glsl:1: Syntax error at '1': expected an identifier"},
        {"x[1;", "x.glsl:1: Syntax error at ';': expected ']'"},
    };
    expect_errors(cases, "void main() { ", " }");
}

} // namespace
