// The driver's compile target on a real context: the LegacyConverter reads
// the (forced) shading-language version and the extension objects, and the
// driver compiles what comes out. Runs under Xvfb (tests/glsl/extra.cmake).

#include "gl_harness.h"

#include "../compiled.h"
#include "shader_log.h"

#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/require.h"
#include "gl/support.h"
#include "support/thrown.h"
#include "strings/format.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::GL {
namespace {

using namespace GlslTest;

using DriverTarget = Testing::GLTest;

// The driver's log, empty when the text compiles.
std::string compile(GLenum type, const std::string &text)
{
    std::string log;
    glDeleteShader(compile_with_log(type, text, log));
    return log;
}

TEST_F(DriverTarget, ForcedOneTwenty)
{
    Require shaders(ARB_shader_objects);
    Require vertex_shaders(ARB_vertex_shader);
    const Target driver;
    EXPECT_TRUE(driver.is_driver());
    EXPECT_EQ(driver.get_api(), OPENGL);
    EXPECT_EQ(driver.get_glsl_version().major, 1);
    EXPECT_EQ(driver.get_glsl_version().minor, 20);
    EXPECT_EQ(driver.supports(EXT_gpu_shader4), static_cast<bool>(EXT_gpu_shader4));

    Prepared prepared({Orv::format(locations_source, 0)}, preparation_passes(driver));
    Stage &vertex = prepared.stage(VERTEX);
    Stage &fragment = prepared.stage(FRAGMENT);
    EXPECT_TRUE(vertex.required_version.is_none());
    EXPECT_EQ(vertex.locations, (decltype(vertex.locations){{"vertex", 0}}));
    EXPECT_EQ(fragment.locations, (decltype(fragment.locations){{"frag_color", 0}}));
    const std::string vertex_text = finish(vertex, driver);
    const std::string fragment_text = finish(fragment, driver);
    EXPECT_NE(fragment_text.find("gl_FragColor = texture2D(tex, texcoord);"), std::string::npos) << fragment_text;
    EXPECT_EQ(compile(GL_VERTEX_SHADER, vertex_text), "") << vertex_text;
    EXPECT_EQ(compile(GL_FRAGMENT_SHADER, fragment_text), "") << fragment_text;

    // An output at location 1 needs the driver's GL_EXT_gpu_shader4.
    const std::string error = Testing::thrown_text<unsupported_extension>(
        [] { Prepared located({Orv::format(locations_source, 1)}, preparation_passes(Target())); });
    EXPECT_EQ(error, EXT_gpu_shader4 ? Testing::nothing_thrown : "GL_EXT_gpu_shader4");
}

} // namespace
} // namespace Orv::GL
