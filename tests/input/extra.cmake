# Tests of the keyboard on a real window: each group is its own process
# under Xvfb, labelled "display". The X probe and the bounded event pump are
# the window tests' own helpers.
file(GLOB input_display_srcs CONFIGURE_DEPENDS ${dir}/display/*.cpp)
set(window_test_helpers ${PROJECT_SOURCE_DIR}/tests/graphics/display)
add_executable(orv_input_display_tests ${input_display_srcs} ${window_test_helpers}/x_probe.cpp)
target_include_directories(orv_input_display_tests PRIVATE ${window_test_helpers})
target_link_libraries(orv_input_display_tests PRIVATE orv_input X11::X11 X11::Xtst GTest::gtest GTest::gtest_main)

foreach(group KeyboardEvents KeyboardNames KeyboardServer)
    add_test(NAME Input.${group}
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                     $<TARGET_FILE:orv_input_display_tests> --gtest_filter=${group}.*)
    set_tests_properties(Input.${group} PROPERTIES
        LABELS display
        # The window's visual is chosen through the OpenGL driver, whose
        # kept allocations are not ours.
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${window_test_helpers}/../lsan.supp:fast_unwind_on_malloc=0")
endforeach()
