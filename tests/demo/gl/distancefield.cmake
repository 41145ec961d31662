# The production's distance-field technique over the UI font, made by the
# build into the tests' binary folder. Linking compiles in the driver, whose
# code the slow unwinder of the leak check deadlocks in.
orv_make_ui_font(orv_demo_test_ui_font ${CMAKE_CURRENT_BINARY_DIR}/demo_ui_font)
add_dependencies(orv_demo_gl_tests orv_demo_test_ui_font)
target_compile_definitions(orv_demo_gl_tests PRIVATE ORV_UI_FONT_DIR="${CMAKE_CURRENT_BINARY_DIR}/demo_ui_font")
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "DistanceFieldText.TechniqueLinksOverTheFontsAtlas\;LSAN_OPTIONS=detect_leaks=0"
    "DistanceFieldText.SharpWhenMagnifiedAndInkedWhenSmall\;LSAN_OPTIONS=detect_leaks=0"
)
