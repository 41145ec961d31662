# Raster bars: bar files, their uniforms and the bars drawn.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RasterBarsState.BarFile"
    "RasterBarsState.FileSettings"
    "RasterBarsState.MissingItems"
    "RasterBarsState.DrawsForTheDefaultTagOnly\;LSAN_OPTIONS=detect_leaks=0"
)
