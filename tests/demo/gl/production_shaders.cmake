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
