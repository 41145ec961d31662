# Tests that need an X server. Each scenario is its own process under Xvfb,
# labelled "display".
file(GLOB display_srcs CONFIGURE_DEPENDS ${dir}/display/*.cpp)
add_executable(orv_graphics_display_tests ${display_srcs})
target_link_libraries(orv_graphics_display_tests PRIVATE orv_graphics X11::X11 OpenGL::GLX
                      GTest::gtest GTest::gtest_main)

# A program that throws from its main once it has a display.
add_executable(orv_graphics_uncaught ${dir}/programs/uncaught.cpp)
target_link_libraries(orv_graphics_uncaught PRIVATE orv_graphics orv_app_main)
target_compile_definitions(orv_graphics_display_tests PRIVATE
    ORV_UNCAUGHT_PROGRAM="$<TARGET_FILE:orv_graphics_uncaught>")

set(display_scenarios
    DisplayServer.ListsOutputsAndModes
    DisplayServer.SetsOnlyAvailableModes
    WindowServer.CreatedHidden
    WindowServer.TitleIsTheApplicationName
    WindowServer.ShowMapsFocusesAndExposes
    ShownWindow.CloseRequestOnlySignals
    WindowServer.EventTableWithoutHandlers
    ShownWindow.MoveAndResizeFollow
    WindowServer.FocusInAndOut
    ShownWindow.ReconfigureToFullscreenAndBack
    ShownWindow.FullscreenModeErrorsLeaveTheWindowShown
    WindowServer.DestructorSwallowsRestoreFailure
    ShownWindow.KeysArriveWithVirtualKeys
    ShownWindow.MouseArrives
    MessageBox.WaitsForTheUser
    Uncaught.ReportedOnTheErrorConsole
)
foreach(scenario ${display_scenarios})
    add_test(NAME ${scenario}
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                     $<TARGET_FILE:orv_graphics_display_tests> --gtest_filter=${scenario})
    set_tests_properties(${scenario} PROPERTIES
        LABELS display
        # The driver has no frame pointers: only the slow unwinder reaches
        # the library that made a leaked allocation.
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${dir}/lsan.supp:fast_unwind_on_malloc=0")
endforeach()
