# Raster bars: bar files, their uniforms, the bounce and its sequence
# keyword, the bars drawn and their stage.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RasterBarsState.BarFile"
    "RasterBarsState.FileSettings"
    "RasterBarsState.MissingItems"
    "RasterBarsState.DrawsForTheDefaultTagOnly\;LSAN_OPTIONS=detect_leaks=0"
    "RasterBarsState.BounceTouchesTheBottomAtTheStart"
    "RasterBarsState.BounceDefaultsAndPeriods"
    "RasterBarsState.BounceErrors"
    "RasterBarsState.StageDrawsTheBars\;LSAN_OPTIONS=detect_leaks=0"
    "RasterBarSequence.BouncesTheNamedBars"
    "RasterBarSequence.Errors"
)
