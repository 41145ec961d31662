# The driver's compile target, on a real context under Xvfb.
orv_gl_test_program(orv_gl_compiler_driver_tests ${dir}/driver/driver_target_test.cpp
    ${dir}/driver/optimizer_behaviour_test.cpp)
# The harness again after the compiler: its wrappers must follow orv_gl.
target_link_libraries(orv_gl_compiler_driver_tests PRIVATE orv_gl_compiler orv_gl orv_gl_harness)
target_sources(orv_gl_compiler_driver_tests PRIVATE ${dir}/prepared.cpp)
target_include_directories(orv_gl_compiler_driver_tests PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests)
orv_gl_scenarios(orv_gl_compiler_driver_tests
    COMPATIBILITY
    # Mesa refuses a layout on an attribute, which is what
    # GL_ARB_explicit_attrib_location gives below 1.30: the program binds
    # the locations instead.
    "DriverTarget.ForcedOneTwenty\;ORVGL_FORCE_GLSL_VERSION=1.20\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_explicit_attrib_location"
)
# The optimiser's fixtures drawn unoptimised and optimised. Drawing makes
# llvmpipe compile code: no leak checks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_gl_compiler_driver_tests
    CORE
    "OptimizerBehaviour.SamePixels\;LSAN_OPTIONS=detect_leaks=0"
    "OptimizerBehaviour.FoldedConditions\;LSAN_OPTIONS=detect_leaks=0"
)
