# The wall scroller over a stand-in font (tests/demo/gl/wall_scroller) on a
# core context: texts, the image and its frames, segments, and the actions
# through a demo's sequence files. Every scenario links programs; those that
# check no failure path look for no leaks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "WallScrollerText.LengthIsTheLastQuadsRightEdge"
    "WallScrollerText.RefusedTextsChangeNothing\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerFrames.TextOverACleanImage\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerFrames.OnceAFrameIntoAlternatingTargets\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerFrames.BackgroundData\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerFrames.BackgroundReadsNoiseAndThePreviousImage\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerFrames.ProductionFontUnderTheSmear\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerSegment.UnitsAndDataOfTheDefaultPass\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerSegment.ObjectsWithoutADefaultTextureAreRefused"
    "WallScrollerActions.ScrollBySpeedThroughAndToAnEnd\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerActions.BackgroundOnAndOff\;LSAN_OPTIONS=detect_leaks=0"
    "WallScrollerActions.LoadingErrors"
)

# data/tavrin.font and its atlas are what mkfont makes of DejaVu Sans Mono
# Bold at 16 pixels per em, codes 32-126: made again into the build tree and
# compared byte for byte. Without the system font the test is skipped.
find_file(ORV_DEJAVU_SANS_MONO_BOLD DejaVuSansMono-Bold.ttf
    PATHS /usr/share/fonts /usr/local/share/fonts
    PATH_SUFFIXES truetype/dejavu dejavu TTF truetype)
if(ORV_DEJAVU_SANS_MONO_BOLD)
    set(tavrin_dir ${CMAKE_CURRENT_BINARY_DIR}/tavrin_font)
    orv_make_font(orv_demo_test_tavrin_font ${tavrin_dir} tavrin ${ORV_DEJAVU_SANS_MONO_BOLD} -s 16 -c 32-126)
    add_test(NAME demo.tavrin_font
             COMMAND ${CMAKE_COMMAND} -E compare_files ${tavrin_dir}/tavrin.font ${PROJECT_SOURCE_DIR}/data/tavrin.font)
    add_test(NAME demo.tavrin_atlas
             COMMAND ${CMAKE_COMMAND} -E compare_files ${tavrin_dir}/tavrin.png ${PROJECT_SOURCE_DIR}/data/tavrin.png)
    set_tests_properties(demo.tavrin_font demo.tavrin_atlas PROPERTIES LABELS demo)
else()
    add_test(NAME demo.tavrin_font
             COMMAND ${CMAKE_COMMAND} -E echo "SKIP: DejaVuSansMono-Bold.ttf (fonts-dejavu-core) is missing: data/tavrin.font is not checked")
    set_tests_properties(demo.tavrin_font PROPERTIES LABELS demo SKIP_REGULAR_EXPRESSION "^SKIP: ")
endif()
