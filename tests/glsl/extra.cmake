# The parser's tests are a folder of their own, as the parser is in the
# compiler's sources; they and the tests beside them include from here.
file(GLOB parse_tests CONFIGURE_DEPENDS ${dir}/parse/*.cpp)
target_sources(orv_gl_compiler_tests PRIVATE ${parse_tests})
target_include_directories(orv_gl_compiler_tests PRIVATE ${dir})

# The driver's compile target, on a real context under Xvfb.
orv_gl_test_program(orv_gl_compiler_driver_tests ${dir}/driver/driver_target_test.cpp
    ${dir}/driver/optimizer_behaviour_test.cpp ${dir}/driver/layered_geometry_test.cpp)
# The harness again after the compiler: its wrappers must follow orv_gl.
target_link_libraries(orv_gl_compiler_driver_tests PRIVATE orv_gl_compiler orv_gl orv_gl_harness)
target_sources(orv_gl_compiler_driver_tests PRIVATE ${dir}/prepared.cpp)
target_include_directories(orv_gl_compiler_driver_tests PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests)
orv_gl_scenarios(orv_gl_compiler_driver_tests LABEL gl_compiler
    COMPATIBILITY
    # Mesa refuses a layout on an attribute, which is what
    # GL_ARB_explicit_attrib_location gives below 1.30: the program binds
    # the locations instead.
    "DriverTarget.ForcedOneTwenty\;ORVGL_FORCE_GLSL_VERSION=1.20\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_explicit_attrib_location"
)
# The optimiser's fixtures drawn unoptimised and optimised. Drawing makes
# llvmpipe compile code: no leak checks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_gl_compiler_driver_tests LABEL gl_compiler
    CORE
    "OptimizerBehaviour.SamePixels\;LSAN_OPTIONS=detect_leaks=0"
    "OptimizerBehaviour.FoldedConditions\;LSAN_OPTIONS=detect_leaks=0"
    "LayeredGeometry.GeometryStageFillsTheSixFacesOfACube\;LSAN_OPTIONS=detect_leaks=0"
)

# The built orvslc on the dialect fixtures, when the tools are part of the
# build.
if(TARGET orvslc)
    target_sources(orv_gl_compiler_tests PRIVATE ${dir}/orvslc/orvslc_test.cpp)
    target_compile_definitions(orv_gl_compiler_tests PRIVATE ORV_ORVSLC="$<TARGET_FILE:orvslc>")
    add_dependencies(orv_gl_compiler_tests orvslc)

    # --driver opens the machine's OpenGL: a core 3.2 context, or with
    # legacy-gl a compatibility one whose version the environment forces.
    foreach(scenario
            "Orvslc.DriverCore\;--driver\;^#version 330\n.*frag_color = texture[(]\;"
            "Orvslc.DriverLegacyForced\;--driver=legacy-gl\;gl_FragColor = texture2D[(]\;ORVGL_FORCE_GLSL_VERSION=1.20")
        set(fields ${scenario})
        list(POP_FRONT fields test option expected)
        add_test(NAME ${test}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                         $<TARGET_FILE:orvslc> ${option} -s fragment ${dir}/dialect/passthrough.glsl)
        set_tests_properties(${test} PROPERTIES LABELS "gl_compiler;display"
            PASS_REGULAR_EXPRESSION "${expected}"
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/gl/lsan.supp:fast_unwind_on_malloc=0;${fields}")
    endforeach()
endif()
