// Shaders on a real driver: the compile log as the exception's text, the GL
// shader's life, and the stage check that runs again after a failure.

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/programs/shader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using Shaders = Testing::GLTest;

const char *const bad_fragment = "#version 330\nvoid main() { undeclared = 1.0; }\n";
const char *const good_fragment = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

TEST_F(Shaders, CompileErrorCarriesTheLog)
{
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    ORV_GL_WATCH(log, glDeleteShader);

    // Through compile: the shader stays, its flag false, and the error is
    // its log exactly.
    FragmentShader shader;
    shader.source(std::string(bad_fragment));
    std::string compile_log;
    try {
        shader.compile();
        FAIL() << "compiled";
    } catch (const compile_error &e) {
        compile_log = e.what();
    }
    EXPECT_NE(compile_log, "");
    EXPECT_EQ(compile_log, shader.get_info_log());
    EXPECT_FALSE(shader.is_compiled());
    EXPECT_EQ(get_shader_i(shader.get_id(), GL_COMPILE_STATUS), 0);

    // A new source compiles on the same object.
    shader.source(good_fragment, int(std::string(good_fragment).size()));
    shader.compile();
    EXPECT_TRUE(shader.is_compiled());

    // Through the constructor: nothing results, and its GL shader is gone
    // before the error leaves.
    log.clear();
    std::string constructor_log;
    try {
        FragmentShader failing{std::string(bad_fragment)};
        FAIL() << "compiled";
    } catch (const compile_error &e) {
        constructor_log = e.what();
    }
    EXPECT_EQ(constructor_log, compile_log);
    ASSERT_EQ(log.calls().size(), 2u) << log.text();
    EXPECT_EQ(log.calls()[0].name, "glCreateShader");
    EXPECT_EQ(log.calls()[1].name, "glDeleteShader");
}

TEST_F(Shaders, GeometryWithoutTheExtension)
{
    CallLog log;
    ORV_GL_WATCH(log, glCreateShader);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            GeometryShader shader;
            FAIL() << "created";
        } catch (const unsupported_extension &e) {
            EXPECT_STREQ(e.what(), "GL_ARB_geometry_shader4");
        }
    }
    EXPECT_EQ(log.count("glCreateShader"), 0);
    // The other stages are unaffected.
    VertexShader vertex;
    EXPECT_EQ(log.count("glCreateShader", GLenum(GL_VERTEX_SHADER)), 1);
    EXPECT_NE(vertex.get_id(), 0u);
}

} // namespace
} // namespace Orv::GL
