# The production's shaders from data/ drawn on a core context. They link
# programs: no leak checks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "ProductionShaders.EveryProgramAndTechniqueLinks\;LSAN_OPTIONS=detect_leaks=0"
    "MiniDemoPictures.MachineLooksAtTheirMonitorSizes\;LSAN_OPTIONS=detect_leaks=0"
    "PostPictures.ScanlinesDarkenOneRowInFour\;LSAN_OPTIONS=detect_leaks=0"
    "PostPictures.HandheldGridAndGreens\;LSAN_OPTIONS=detect_leaks=0"
    "PostPictures.ScreenIsUprightAndFillsTheGlass\;LSAN_OPTIONS=detect_leaks=0"
    "ScrollerBackgrounds.BlankSpanStaysDarkAndTheRestComesFromThePreviousImage\;LSAN_OPTIONS=detect_leaks=0"
    "ScrollerBackgrounds.TextLeavesAFadingTrail\;LSAN_OPTIONS=detect_leaks=0"
)

# The same programs through orvslc on this machine's driver.
if(TARGET orvslc)
    add_test(NAME demo.data_programs
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                     sh ${PROJECT_SOURCE_DIR}/tests/demo/data_programs.sh $<TARGET_FILE:orvslc> ${PROJECT_SOURCE_DIR}/data)
    set_tests_properties(demo.data_programs PROPERTIES LABELS "demo;display"
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/gl/lsan.supp:fast_unwind_on_malloc=0")
endif()
