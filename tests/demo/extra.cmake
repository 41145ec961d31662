# Tests that need a context: one program from gl/*.cpp, run per scenario
# under Xvfb. Each topic declares its scenarios (orv_gl_scenarios with
# LABEL demo) in a gl/<topic>.cmake of its own, so that topics stay apart.
file(GLOB demo_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
if(demo_gl_srcs)
    orv_gl_test_program(orv_demo_gl_tests ${demo_gl_srcs})
    # The harness again after the libraries whose GL calls it wraps.
    target_link_libraries(orv_demo_gl_tests PRIVATE orv_demo orv_gl_render orv_gl_programs
                          orv_gl_compiler orv_gl orv_gl_harness)
endif()
file(GLOB demo_scenario_files CONFIGURE_DEPENDS ${dir}/gl/*.cmake)
foreach(scenario_file ${demo_scenario_files})
    include(${scenario_file})
endforeach()
