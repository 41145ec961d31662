// The PrecisionRemover on desktop targets: no precision statement or
// qualifier is left, at any depth.

#include "compiled.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(PrecisionRemover, RemovesEveryPrecision)
{
    Prepared prepared({"#pragma ORV stage(fragment)\n"
                       "precision mediump float;\n"
                       "uniform highp vec4 tint;\n"
                       "vec4 scale(vec4 c)\n"
                       "{\n"
                       "  highp float f = 0.5;\n"
                       "  return c*f;\n"
                       "}\n"
                       "void main()\n"
                       "{\n"
                       "  gl_FragColor = scale(tint);\n"
                       "}\n"},
                      preparation_passes(gl(1, 20)));
    // The fragment stage holds precision at every depth: a precision statement, a qualifier on a
    // uniform, and one on a local variable.
    Stage &fragment = prepared.stage(FRAGMENT);
    // The parser takes no precision on a parameter; a pass may set one.
    named<VariableDeclaration>(fragment, "c").at(0)->precision = "mediump";
    // The fragment stage is turned into source text for a GLSL 1.20 target.
    const std::string text = finish(fragment, gl(1, 20));
    EXPECT_EQ(text, "#line 2 1\n"
                    "uniform vec4 tint;\n"
                    "vec4 scale(vec4 c)\n"
                    "{\n"
                    "  float f = 0.5;\n"
                    "  return c*f;\n"
                    "}\n"
                    "void main()\n"
                    "{\n"
                    "  gl_FragColor = scale(tint);\n"
                    "}");
    // Besides the text, no Precision statement may remain anywhere in the tree.
    EXPECT_TRUE(all<Precision>(fragment).empty());
    // The output must also be accepted as a fragment shader by the validator, and its log is shown
    // on failure.
    const Orv::Testing::GlslCheck check = Orv::Testing::validate_glsl("frag", text);
    EXPECT_TRUE(check.valid) << check.log;
}

} // namespace
