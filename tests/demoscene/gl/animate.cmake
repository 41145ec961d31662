# "animate": the action driven directly (no display), on animated objects
# with a program (a context), and from sequence files through a demo, whose
# frames clear and swap the window.
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    PLAIN
    "AnimateAction.ValidationOrder"
    "AnimateAction.SpeedStretchesOverTheSegment"
    "AnimateAction.StackedAndEnd"
    CORE
    "AnimateObjects.AnimatedObjectsGetUniforms\;LSAN_OPTIONS=detect_leaks=0"
    "AnimateFiles.TargetsByName\;LSAN_OPTIONS=detect_leaks=0"
    "AnimateFiles.WholeSegmentThroughTheDemo\;LSAN_OPTIONS=detect_leaks=0"
)
