// Each test is one driver scenario and runs in its own process (see
// tests/gl/extra.cmake for the environment of each).

#include "fake_driver.h"
#include "../gl_testing.h"

#include "gl/engine_extensions.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/arb_explicit_attrib_location.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_framebuffer_blit.h"
#include "gl/extensions/ext_framebuffer_multisample.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/ext_texture_filter_anisotropic.h"
#include "gl/extensions/ext_unpack_subimage.h"
#include "gl/extensions/nv_primitive_restart.h"
#include "gl/extensions/oes_mapbuffer.h"
#include "gl/extensions/orv_buffer_control.h"
#include "gl/extensions/orv_clipping.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/extensions/orv_primitive_restart.h"
#include "gl/extensions/orv_texture1d.h"
#include "gl/extensions/sgis_generate_mipmap.h"
#include "gl/require.h"
#include "gl/support.h"
#include "strings/lexical.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::held;
using Testing::text_of;
using Testing::thrown_text;
using FakeGL::address_of;
using FakeGL::driver;
using FakeGL::lookups_of;


// An OpenGL ES version text: only the number pair is read from both the version and the GLSL text.
TEST(FakeDriver, EsTexts)
{
    driver().version = "OpenGL ES 3.2 V@415.0 (GIT@a1b2c3)";
    driver().glsl_version = "OpenGL ES GLSL ES 3.20";
    EXPECT_EQ(text_of(get_gl_version()), "3.2");
    EXPECT_EQ(text_of(get_glsl_version()), "3.20");
    // The test expects the API to read as OPENGL and the profile as compatibility, and the range
    // from 1.1 to 3.2 to count as supported.
    EXPECT_EQ(get_gl_api(), OPENGL);
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    EXPECT_TRUE(is_supported(Version(1, 1), Version(3, 2)));
}

TEST(FakeDriver, NoContextThenContext)
{
    // With null texts, the version queries throw instead of keeping a result, so the later calls
    // in this test can still succeed.
    EXPECT_EQ(thrown_text<std::runtime_error>(get_gl_version), "OpenGL version not available");
    EXPECT_EQ(thrown_text<std::runtime_error>(get_glsl_version), "GLSL version not available");
    // Asked before any context: the renderer is unknown, so the driver
    // workaround never applies in this run.
    EXPECT_FALSE(is_disabled("GL_NV_primitive_restart"));
    // Reading an extension's level needs the version, so it throws as well and keeps no level.
    EXPECT_THROW(ARB_vertex_shader.get_level(), std::runtime_error);

    driver().version = "2.1 Mesa";
    driver().glsl_version = "1.20";
    driver().renderer = "AMD Radeon HD 2600";
    driver().extensions = "GL_NV_primitive_restart";
    // Once the texts are set, the same queries succeed.
    EXPECT_EQ(text_of(get_gl_version()), "2.1");
    EXPECT_EQ(text_of(get_glsl_version()), "1.20");
    EXPECT_EQ(ARB_vertex_shader.get_level(), 2);
    // The renderer set above was not read again, so the workaround stays off and primitive restart
    // keeps level 1, loaded under its NV name.
    EXPECT_EQ(NV_primitive_restart.get_level(), 1);
    EXPECT_EQ(held(glPrimitiveRestartIndexNV), address_of("glPrimitiveRestartIndexNV"));
}

TEST(FakeDriver, RadeonOnAnOldDriver)
{
    // An old ATI version with a Radeon renderer disables both primitive restart objects and
    // uniform buffer objects, although the driver lists them. Their entry points stay null.
    driver().version = "1.5.0 ATI";
    driver().renderer = "ATI Radeon 9600";
    driver().extensions = "GL_NV_primitive_restart GL_ARB_uniform_buffer_object";
    for (const char *name: {"GL_NV_primitive_restart", "GL_ORV_primitive_restart",
                            "GL_ARB_uniform_buffer_object"})
        EXPECT_TRUE(is_disabled(name)) << name;
    // is_supported by name also answers false for a disabled name.
    EXPECT_FALSE(is_supported("GL_NV_primitive_restart"));
    EXPECT_EQ(NV_primitive_restart.get_level(), 0);
    EXPECT_EQ(ORV_primitive_restart.get_level(), 0);
    EXPECT_EQ(ARB_uniform_buffer_object.get_level(), 0);
    EXPECT_EQ(glPrimitiveRestartIndex, nullptr);
    EXPECT_EQ(glPrimitiveRestartIndexNV, nullptr);
    EXPECT_EQ(glBindBufferBase, nullptr);
}

TEST(FakeDriver, LowerCaseRendererDisablesNothing)
{
    driver().version = "3.1.0";
    driver().renderer = "amd radeon";
    // At 3.1 the extension list is read through glGetStringi, so only the indexed list is filled
    // and the single text stays null.
    driver().indexed_extensions = {"GL_NV_primitive_restart"};
    EXPECT_FALSE(is_disabled("GL_NV_primitive_restart"));
    EXPECT_FALSE(is_disabled("GL_ORV_primitive_restart"));
    // Primitive restart reads as level 2 with the unsuffixed name, while the NV object reaches
    // only level 1.
    EXPECT_EQ(ORV_primitive_restart.get_level(), 2);
    EXPECT_EQ(held(glPrimitiveRestartIndex), address_of("glPrimitiveRestartIndex"));
    EXPECT_EQ(NV_primitive_restart.get_level(), 1);
    // No profiles before 3.2: the fixed-function features stay.
    EXPECT_TRUE(is_supported(Version(1, 1), Version(3, 2)));
    // At 3.1 the legacy features object still has level 2.
    EXPECT_EQ(ORV_legacy_features.get_level(), 2);
}

// ORVGL_FORCE_VERSION=2.1
TEST(FakeDriver, ForcedVersionOnACompatibilityContext)
{
    // The context reports 4.5 but is lowered to the forced 2.1, and the engine acts as on 2.1
    // throughout: the profile mask is not used, and the extension list comes from the single text.
    driver().version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    driver().profile_mask = GL_CONTEXT_CORE_PROFILE_BIT; // ignored below 3.0
    driver().extensions = "GL_ARB_vertex_array_object GL_ARB_draw_instanced GL_EXT_framebuffer_object";
    // This name appears only in the indexed list, which is never read here, so it plays no part.
    driver().indexed_extensions = {"GL_ARB_framebuffer_object"};
    EXPECT_EQ(text_of(get_gl_version()), "2.1");
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);

    // Vertex array objects read as level 2 with unsuffixed names. Instanced drawing and
    // framebuffer objects have level 1 and load their ARB- and EXT-suffixed names.
    EXPECT_EQ(ARB_vertex_array_object.get_level(), 2);
    EXPECT_EQ(held(glBindVertexArray), address_of("glBindVertexArray"));
    EXPECT_EQ(ARB_draw_instanced.get_level(), 1);
    EXPECT_EQ(held(glDrawArraysInstanced), address_of("glDrawArraysInstancedARB"));
    EXPECT_EQ(held(glDrawElementsInstanced), address_of("glDrawElementsInstancedARB"));
    EXPECT_EQ(EXT_framebuffer_object.get_level(), 1);
    EXPECT_EQ(held(glBindFramebuffer), address_of("glBindFramebufferEXT"));
    EXPECT_EQ(held(glGenerateMipmap), address_of("glGenerateMipmapEXT"));
    // The list comes from the single text; glGetStringi is never wanted.
    EXPECT_EQ(lookups_of("glGetStringi"), 0);
}

// ORVGL_FORCE_VERSION=4.6 ORVGL_FORCE_GLSL_VERSION=1.30
TEST(FakeDriver, OnlyLowerForcedVersionsCount)
{
    // A forced version above the context's is ignored, while the lower forced GLSL version
    // applies: 4.50 becomes 1.30.
    driver().version = "4.5.0 NVIDIA 441.22";
    driver().glsl_version = "4.50 NVIDIA";
    EXPECT_EQ(text_of(get_gl_version()), "4.5");
    EXPECT_EQ(get_glsl_version().major, 1);
    EXPECT_EQ(get_glsl_version().minor, 30);
}

// ORVGL_FORCE_VERSION=3
TEST(FakeDriver, MalformedForcedVersionFailsEveryTime)
{
    driver().version = "4.5.0 NVIDIA 441.22";
    // A forced text without a minor part fails to parse. The error is thrown again at every call
    // rather than kept, and an extension test that needs the version throws it too.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(thrown_text<Orv::lexical_error>(get_gl_version), "conversion of '3' to version")
            << "call " << i;
        EXPECT_THROW(ARB_vertex_shader.get_level(), Orv::lexical_error);
    }
}

// ORVGL_DISABLE_EXTENSIONS=GL_ARB_framebuffer_object
TEST(FakeDriver, DisabledNameWithoutAnObject)
{
    // The disabled name has no engine object, yet is_supported still answers false for it. The EXT
    // framebuffer objects take over at level 1 and load their EXT names.
    driver().version = "2.1 Mesa";
    driver().extensions = "GL_ARB_framebuffer_object GL_EXT_framebuffer_object "
                          "GL_EXT_framebuffer_blit GL_EXT_framebuffer_multisample";
    EXPECT_FALSE(is_supported("GL_ARB_framebuffer_object"));
    EXPECT_EQ(EXT_framebuffer_object.get_level(), 1);
    EXPECT_EQ(EXT_framebuffer_blit.get_level(), 1);
    EXPECT_EQ(EXT_framebuffer_multisample.get_level(), 1);
    EXPECT_EQ(held(glBindRenderbuffer), address_of("glBindRenderbufferEXT"));
    EXPECT_EQ(held(glBlitFramebuffer), address_of("glBlitFramebufferEXT"));
    EXPECT_EQ(held(glRenderbufferStorageMultisample), address_of("glRenderbufferStorageMultisampleEXT"));
}

TEST(FakeDriver, LevelOneAliases)
{
    // At 1.4 the shader, vertex array and buffer objects have level 1. Several entry points share
    // one ARB function: for example, glDeleteShader and glDeleteProgram both hold
    // glDeleteObjectARB.
    driver().version = "1.4";
    driver().extensions = "GL_ARB_shader_objects GL_APPLE_vertex_array_object GL_ARB_vertex_buffer_object";
    EXPECT_EQ(ARB_shader_objects.get_level(), 1);
    EXPECT_EQ(held(glDeleteShader), address_of("glDeleteObjectARB"));
    EXPECT_EQ(held(glDeleteProgram), address_of("glDeleteObjectARB"));
    EXPECT_EQ(held(glGetShaderInfoLog), address_of("glGetInfoLogARB"));
    EXPECT_EQ(held(glGetProgramInfoLog), address_of("glGetInfoLogARB"));
    EXPECT_EQ(held(glGetShaderiv), address_of("glGetObjectParameterivARB"));
    EXPECT_EQ(held(glGetProgramiv), address_of("glGetObjectParameterivARB"));
    EXPECT_EQ(held(glUseProgram), address_of("glUseProgramObjectARB"));
    EXPECT_EQ(held(glCompileShader), address_of("glCompileShaderARB"));
    EXPECT_EQ(held(glUniformMatrix4fv), address_of("glUniformMatrix4fvARB"));

    EXPECT_EQ(ARB_vertex_array_object.get_level(), 1);
    // The APPLE extension listed by the driver supplies the vertex array object functions.
    EXPECT_EQ(held(glGenVertexArrays), address_of("glGenVertexArraysAPPLE"));
    EXPECT_EQ(OES_mapbuffer.get_level(), 1);
    // Buffer mapping loads the ARB buffer object's map and unmap functions.
    EXPECT_EQ(held(glMapBuffer), address_of("glMapBufferARB"));
    EXPECT_EQ(held(glUnmapBuffer), address_of("glUnmapBufferARB"));
    EXPECT_EQ(ARB_vertex_buffer_object.get_level(), 1);
    EXPECT_EQ(held(glBindBuffer), address_of("glBindBufferARB"));
    // The names of OpenGL ES extensions are never looked for in the list.
    EXPECT_EQ(EXT_unpack_subimage.get_level(), 2);
}

TEST(FakeDriver, UnloadableFunctionReadsAsMissing)
{
    driver().version = "1.0";
    driver().extensions = "GL_ARB_vertex_buffer_object GL_ARB_internalformat_query2 GL_EXT_subtexture";
    driver().unresolved = {"glBindBufferARB"};
    // One unresolvable function makes the whole buffer object read as missing, and every pointer
    // in its set stays null, including those that could be resolved.
    EXPECT_EQ(ARB_vertex_buffer_object.get_level(), 0);
    for (auto pointer: {held(glBindBuffer), held(glBufferData), held(glBufferSubData),
                        held(glDeleteBuffers), held(glGenBuffers), held(glGetBufferParameteriv),
                        held(glIsBuffer)})
        EXPECT_EQ(pointer, nullptr);
    // Require then throws with the extension's name.
    EXPECT_EQ(thrown_text<unsupported_extension>([] { Require require(ARB_vertex_buffer_object); }),
              "GL_ARB_vertex_buffer_object");
    // The mapping functions resolve and are independent of the others.
    EXPECT_EQ(OES_mapbuffer.get_level(), 1);
    // The mapping functions resolve on their own, so OES_mapbuffer keeps level 1.
    EXPECT_EQ(held(glMapBuffer), address_of("glMapBufferARB"));

    // Level 1 of one-dimensional textures has no function to allocate one.
    EXPECT_EQ(ORV_texture1D.get_level(), 0);
    EXPECT_EQ(glTexImage1D, nullptr);
    EXPECT_EQ(glTexSubImage1D, nullptr);
    // The EXT sub-image name was never looked up while the level was settled at 0.
    EXPECT_EQ(lookups_of("glTexSubImage1DEXT"), 0);
}

TEST(FakeDriver, EverythingDisabled)
{
    // Every engine name is joined with a separator chosen in turn: a space, a tab, a line end, or
    // spaces with a newline. The disable list must therefore accept all of them as separators.
    std::string names;
    const char *separators[] = {" ", "\t", "\r\n", "  \n"};
    int i = 0;
    for (Extension *e: get_engine_extensions())
        names += e->get_name() + std::string(separators[i++ % 4]);
    // Set before any query, since the environment read is kept, as TestsRunOnce shows.
    setenv("ORVGL_DISABLE_EXTENSIONS", names.c_str(), 1);
    driver().version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    driver().profile_mask = 2;
    // The driver lists every engine extension, so each level 0 below comes from the disable list
    // alone.
    for (Extension *e: get_engine_extensions())
        driver().indexed_extensions.push_back(e->get_name());
    for (Extension *e: get_engine_extensions())
        EXPECT_EQ(e->get_level(), 0) << e->get_name();
    // Not one entry point was looked up, glGetStringi included.
    EXPECT_TRUE(driver().lookups.empty());
    // Both functions belong to disabled objects, so they stay null.
    EXPECT_EQ(glBindBuffer, nullptr);
    EXPECT_EQ(glDrawBuffer, nullptr);
}

TEST(FakeDriver, CoreProfile)
{
    driver().version = "3.2.0 NVIDIA 441.22";
    driver().profile_mask = GL_CONTEXT_CORE_PROFILE_BIT;
    driver().indexed_extensions = {"GL_ARB_texture_storage", "GL_SGIS_generate_mipmap"};
    // The core bit in the profile mask at 3.2 gives the core profile, which drops the
    // fixed-function range from 1.1 to 3.2.
    EXPECT_EQ(get_gl_profile(), CORE_PROFILE);
    EXPECT_FALSE(is_supported(Version(1, 1), Version(3, 2)));
    // The legacy features object and clipping fall to 0 and their entry points stay null, while
    // generate-mipmap reaches only level 1.
    EXPECT_EQ(ORV_legacy_features.get_level(), 0);
    EXPECT_EQ(glMatrixMode, nullptr);
    EXPECT_EQ(ORV_clipping.get_level(), 0);
    EXPECT_EQ(SGIS_generate_mipmap.get_level(), 1);
    // Texture storage comes from the indexed list at level 2 with the unsuffixed name.
    EXPECT_EQ(ARB_texture_storage.get_level(), 2);
    EXPECT_EQ(held(glTexStorage2D), address_of("glTexStorage2D"));
    // Direct state access is neither listed nor available at 3.2, so its level is 0.
    EXPECT_EQ(ARB_direct_state_access.get_level(), 0);
    // Present in every context, whatever the driver lists.
    EXPECT_EQ(ARB_explicit_attrib_location.get_level(), 2);
    EXPECT_EQ(EXT_unpack_subimage.get_level(), 2);
    EXPECT_EQ(ORV_buffer_control.get_level(), 2);
    EXPECT_EQ(held(glReadBuffer), address_of("glReadBuffer"));
    // glGetStringi was looked up exactly once, although many objects read the list.
    EXPECT_EQ(lookups_of("glGetStringi"), 1);
}

TEST(FakeDriver, CompatibilityProfile)
{
    driver().version = "3.2.0 NVIDIA 441.22";
    // The same version with the compatibility bit keeps the legacy features and clipping, and
    // generate-mipmap reaches level 2.
    driver().profile_mask = GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;
    EXPECT_EQ(get_gl_profile(), COMPATIBILITY_PROFILE);
    EXPECT_EQ(ORV_legacy_features.get_level(), 2);
    EXPECT_EQ(held(glMatrixMode), address_of("glMatrixMode"));
    EXPECT_EQ(ORV_clipping.get_level(), 2);
    EXPECT_EQ(SGIS_generate_mipmap.get_level(), 2);
}

void needs_anisotropy()
{
    // A static local, so every call tries the Require again after a throw.
    static const Require require(EXT_texture_filter_anisotropic);
}

TEST(FakeDriver, TestsRunOnce)
{
    driver().version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    driver().profile_mask = GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;
    // The first level read runs the test and resolves its functions, one lookup each.
    EXPECT_EQ(ARB_vertex_shader.get_level(), 2);
    const std::size_t lookups = driver().lookups.size();
    EXPECT_EQ(lookups_of("glVertexAttribPointer"), 1);

    // Neither a change of environment nor of the driver's answers reaches
    // an object already tested.
    setenv("ORVGL_DISABLE_EXTENSIONS", "GL_ARB_vertex_shader", 1);
    driver().version = "1.0";
    EXPECT_TRUE(ARB_vertex_shader);
    EXPECT_EQ(ARB_vertex_shader.get_level(), 2);
    // The stored level answered without any new lookup.
    EXPECT_EQ(driver().lookups.size(), lookups);

    // Anisotropic filtering is not listed, so every call throws, and the list is still read only
    // once.
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(needs_anisotropy(), unsupported_extension) << "call " << i;
    EXPECT_EQ(lookups_of("glGetStringi"), 1);
}

} // namespace
} // namespace Orv::GL
