# The monitor room over the room in data/ on a core context (its
# shaders sample cube-map arrays). Linking and drawing make llvmpipe compile
# code, which deadlocks the slow unwinder that the driver's suppressions
# need: the error scenario keeps the driver loaded and looks for leaks with
# the fast one; the others look for none.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "MainStageSetup.ScreensTakeThePlacesOfTheObjectsTheyReplace\;LSAN_OPTIONS=detect_leaks=0"
    "MainStageSetup.ThingsUnderThePrefix\;LSAN_OPTIONS=detect_leaks=0"
    "MainStageSetup.MissingSceneObjectOrProbeFile\;LSAN_OPTIONS=detect_leaks=1"
    "MainStageViews.PipelinesPerViewEndWithTheOverlay\;LSAN_OPTIONS=detect_leaks=0"
    "MainStageFrames.ProbesAreCapturedInTurn\;LSAN_OPTIONS=detect_leaks=0"
    "MainStageFrames.TheFirstMonitorShowsItsMiniDemo\;LSAN_OPTIONS=detect_leaks=0"
)
