# Monitors: targets and texturing read back from GL, refused objects, the
# program of each pass, what setup_frame leaves bound, and the picture in a
# window. PostTargets makes and replaces targets without drawing and checks
# for leaks itself.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "MonitorState.ScreenTargetAndTexturing\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorState.PostTargets"
    "MonitorState.ObjectsRefused\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorState.ProgramOfEachPass\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorFrame.EndsTheRendererFirst\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorFrame.LeavesTheSystemFramebufferBound\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorFrame.HandheldShades\;LSAN_OPTIONS=detect_leaks=0"
    "MonitorPicture.GreenOnTheScreen\;LSAN_OPTIONS=detect_leaks=0"
)
