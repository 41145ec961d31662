# The program builder's features and graph, over the made-up driver of
# tests/gl: its answers need no display. The shading-language version is
# read once per process, so the legacy scenario is a process of its own.
file(GLOB builder_srcs CONFIGURE_DEPENDS ${dir}/builder/*.cpp)
orv_gl_test_program(orv_gl_builder_tests ${builder_srcs}
                    ${PROJECT_SOURCE_DIR}/tests/gl/fake_driver/fake_driver.cpp)
target_link_libraries(orv_gl_builder_tests PRIVATE orv_gl_programs)
target_link_options(orv_gl_builder_tests PRIVATE -Wl,--wrap=glGetString,--wrap=glXGetProcAddress)
orv_gl_scenarios(orv_gl_builder_tests PLAIN
    "Builder.*\;ORV_FAKE_GLSL_VERSION=1.30"
    "BuilderLegacy.*\;ORV_FAKE_GLSL_VERSION=1.20"
)
