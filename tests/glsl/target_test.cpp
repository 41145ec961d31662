// Given compile targets answer from what they were given; nothing here has
// a context, so a question to the driver would fail.

#include "compiled.h"

#include "gl/extensions/arb_gpu_shader5.h"
#include "gl/extensions/ext_gpu_shader4.h"

#include <gtest/gtest.h>

namespace {

using namespace GlslTest;

TEST(Target, GivenTargetsNeverAskTheDriver)
{
    const Target target = gl(1, 20, {"GL_EXT_gpu_shader4"});
    EXPECT_FALSE(target.is_driver());
    EXPECT_EQ(target.get_api(), OPENGL);
    EXPECT_TRUE(target.get_glsl_version() >= Orv::GL::Version(1, 20));
    EXPECT_FALSE(target.get_glsl_version() >= Orv::GL::Version(1, 30));
    EXPECT_TRUE(target.supports(Orv::GL::EXT_gpu_shader4));
    EXPECT_FALSE(target.supports(Orv::GL::ARB_gpu_shader5));
    EXPECT_EQ(es(3, 0).get_api(), OPENGL_ES);
    EXPECT_TRUE(Target().is_driver());
}

TEST(Target, FormatterHeaderTakesTheTargetsApi)
{
    Stage stage(FRAGMENT);
    stage.required_version = Orv::GL::Version(3, 0);
    EXPECT_EQ(print(stage, es(3, 0)), "#version 300 es\n");
    EXPECT_EQ(print(stage, gl(4, 50)), "#version 300\n");
}

} // namespace
