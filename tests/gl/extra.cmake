# The support queries keep what they read for the life of a process, so
# every scenario below is a process of its own with its own environment.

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

foreach(scenario ${fake_driver_scenarios})
    set(environment ${scenario})
    list(POP_FRONT environment test)
    add_test(NAME FakeDriver.${test}
             COMMAND orv_gl_fake_driver_tests --gtest_filter=FakeDriver.${test})
    set_tests_properties(FakeDriver.${test} PROPERTIES LABELS gl)
    orv_gl_scenario_environment(FakeDriver.${test} ${environment})
endforeach()
