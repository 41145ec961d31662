# The city's tiles, letters, sign technique, pipeline, lighting, post
# shader and texts as the engine loads them from data/, on a core context
# (the tile shaders read "instance_transform", which needs GLSL 1.50).
# Linking compiles in the driver, whose code the slow unwinder of the leak
# check deadlocks in.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "CityContent.TilesInTheirFrames\;LSAN_OPTIONS=detect_leaks=0"
    "CityContent.LettersFitTheirAdvancesAndGlow\;LSAN_OPTIONS=detect_leaks=0"
    "CityContent.SignBoxesNeedPositionsOnly\;LSAN_OPTIONS=detect_leaks=0"
    "CityContent.PipelineLightingAndPost\;LSAN_OPTIONS=detect_leaks=0"
    "CityContent.TextsUseTheGlyphsOverRealPlots\;LSAN_OPTIONS=detect_leaks=0"
)
