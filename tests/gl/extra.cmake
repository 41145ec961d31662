# The support queries keep what they read for the life of a process, so
# every scenario below is a process of its own with its own environment.

# A scenario is a test name followed by the variables it sets; the three
# variables of the engine are unset unless it sets them.
function(orv_gl_scenario_environment test)
    set(modifications ORVGL_FORCE_VERSION=unset: ORVGL_FORCE_GLSL_VERSION=unset:
                      ORVGL_DISABLE_EXTENSIONS=unset:)
    foreach(variable ${ARGN})
        string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1=set:\\2" modification "${variable}")
        list(APPEND modifications "${modification}")
    endforeach()
    set_property(TEST ${test} PROPERTY ENVIRONMENT_MODIFICATION ${modifications})
endfunction()

# A made-up driver: the engine's calls of glGetString, glGetIntegerv and
# glXGetProcAddress go to the test's answers. No display is needed.
file(GLOB fake_driver_srcs CONFIGURE_DEPENDS ${dir}/fake_driver/*.cpp)
add_executable(orv_gl_fake_driver_tests ${fake_driver_srcs})
target_link_libraries(orv_gl_fake_driver_tests PRIVATE orv_gl GTest::gtest GTest::gtest_main)
target_link_options(orv_gl_fake_driver_tests PRIVATE
    -Wl,--wrap=glGetString,--wrap=glGetIntegerv,--wrap=glXGetProcAddress)

set(fake_driver_scenarios
    "EsTexts"
    "NoContextThenContext"
    "RadeonOnAnOldDriver"
    "LowerCaseRendererDisablesNothing"
    "ForcedVersionOnACompatibilityContext\;ORVGL_FORCE_VERSION=2.1"
    "OnlyLowerForcedVersionsCount\;ORVGL_FORCE_VERSION=4.6\;ORVGL_FORCE_GLSL_VERSION=1.30"
    "MalformedForcedVersionFailsEveryTime\;ORVGL_FORCE_VERSION=3"
    "DisabledNameWithoutAnObject\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_framebuffer_object"
    "LevelOneAliases"
    "UnloadableFunctionReadsAsMissing"
    "EverythingDisabled"
    "CoreProfile"
    "CompatibilityProfile"
    "TestsRunOnce"
)
foreach(scenario ${fake_driver_scenarios})
    set(environment ${scenario})
    list(POP_FRONT environment test)
    add_test(NAME FakeDriver.${test}
             COMMAND orv_gl_fake_driver_tests --gtest_filter=FakeDriver.${test})
    set_tests_properties(FakeDriver.${test} PROPERTIES LABELS gl)
    orv_gl_scenario_environment(FakeDriver.${test} ${environment})
endforeach()

# Real contexts under Xvfb, one scenario per process.
file(GLOB context_srcs CONFIGURE_DEPENDS ${dir}/context/*.cpp)
add_executable(orv_gl_context_tests ${context_srcs})
target_link_libraries(orv_gl_context_tests PRIVATE orv_gl GTest::gtest GTest::gtest_main)

add_test(NAME GlxAttributes.ListsFollowTheRequest
         COMMAND orv_gl_context_tests --gtest_filter=GlxAttributes.*)
set_tests_properties(GlxAttributes.ListsFollowTheRequest PROPERTIES LABELS gl)

find_program(XVFB_RUN xvfb-run REQUIRED)
set(mesa32 "MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
set(context_scenarios
    "Core32"
    "Compatibility"
    "UnsupportedVersion"
    "ForcedVersion\;ORVGL_FORCE_VERSION=2.1"
    "ForcedVersionOnCore\;ORVGL_FORCE_VERSION=2.1"
    "HigherForcedVersionIgnored\;ORVGL_FORCE_VERSION=9.9\;ORVGL_FORCE_GLSL_VERSION=1.30"
    "DisabledExtensions\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader\tGL_EXT_gpu_shader4"
    "Mesa32\;${mesa32}"
    "Mesa32Hidden\;${mesa32}\;MESA_EXTENSION_OVERRIDE=-GL_ARB_gpu_shader5 -GL_EXT_texture_filter_anisotropic -GL_ARB_instanced_arrays"
    "SwapIntervalWithoutSwapControl"
)
set(glinfo_scenarios
    "ShowsWhatTheEngineFinds"
    "FollowsTheEnvironment\;ORVGL_FORCE_VERSION=2.1\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader"
    "RefusesOtherArguments"
)
foreach(scenario ${context_scenarios} ${glinfo_scenarios})
    set(environment ${scenario})
    list(POP_FRONT environment test)
    if(scenario IN_LIST glinfo_scenarios)
        set(test Glinfo.${test})
    else()
        set(test GLContext.${test})
    endif()
    add_test(NAME ${test}
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                     $<TARGET_FILE:orv_gl_context_tests> --gtest_filter=${test})
    set_tests_properties(${test} PROPERTIES LABELS gl)
    orv_gl_scenario_environment(${test} ${environment}
        # The driver has no frame pointers: only the slow unwinder reaches
        # the library that made a leaked allocation.
        LSAN_OPTIONS=suppressions=${dir}/lsan.supp:fast_unwind_on_malloc=0)
endforeach()

# glinfo is checked from a test of the same program, run under Xvfb.
add_dependencies(orv_gl_context_tests glinfo)
target_compile_definitions(orv_gl_context_tests PRIVATE ORV_GLINFO="$<TARGET_FILE:glinfo>")
