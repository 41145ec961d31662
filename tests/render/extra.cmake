# The built-in shader modules linked on the driver, in three scenarios:
# core 4.5, core 3.2 with GLSL 1.50, and compatibility with GLSL 1.20.
file(GLOB render_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_render_gl_tests ${render_gl_srcs})
target_link_libraries(orv_render_gl_tests PRIVATE orv_gl_render)
set(render_gl_tests
    ShaderlibLink.SinglepassSwitchesLink
    ShaderlibLink.EffectPassesLink
    ShaderlibLink.PostprocessTakesTheQuadAtZero
    ShaderlibLink.DataDirectoryDoesNotShadowTheModules
    ShaderlibLink.FullscreenQuadAndVertexShader
    ShaderlibLink.ThreeArgumentRenderCallsTheTwoTextureOne)
foreach(test ${render_gl_tests})
    list(APPEND render_gl_core "${test}Core45")
    list(APPEND render_gl_core32 "${test}Core32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
    list(APPEND render_gl_compat "${test}Glsl120\;ORVGL_FORCE_GLSL_VERSION=1.20")
endforeach()
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE ${render_gl_core} ${render_gl_core32}
    COMPATIBILITY ${render_gl_compat})
