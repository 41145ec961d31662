# The countdown screen and the launcher over the UI font that the build
# makes into the tests' binary folder. Linking the text program compiles in
# the driver, whose code the slow unwinder of the leak check deadlocks in.
orv_make_ui_font(orv_demoscene_test_ui_font ${CMAKE_CURRENT_BINARY_DIR}/demoscene_ui_font)
add_dependencies(orv_demoscene_gl_tests orv_demoscene_test_ui_font)
target_compile_definitions(orv_demoscene_gl_tests PRIVATE
    ORV_UI_FONT_DIR="${CMAKE_CURRENT_BINARY_DIR}/demoscene_ui_font")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    DISPLAY
    "InfoScreenTest.NeedsTheUiFont"
    "InfoScreenTest.CountdownRebuiltOnChange\;LSAN_OPTIONS=detect_leaks=0"
    "InfoScreenTest.LinesCentredAboveEachOther\;LSAN_OPTIONS=detect_leaks=0"
)
# The launcher in the test's process: the countdown's five seconds, then
# the keys.
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    DISPLAY
    "Launcher.CountdownFromFiveThenFullScreen\;ALSOFT_DRIVERS=null\;LSAN_OPTIONS=detect_leaks=0"
    "Launcher.Keys\;ALSOFT_DRIVERS=null\;LSAN_OPTIONS=detect_leaks=0"
)
