# The fade overlay: pictures of a stage under it, the renderer state it
# leaves, its shared program, and "fade" from sequence files. Everything
# links the overlay's program, so no scenario looks for leaks (see
# tests/gl/extra.cmake).
set(fade_draws "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "FadeOverlayEffect.ColourOverTheStage\;${fade_draws}"
    "FadeOverlayEffect.ColorUniformFromConstructionOn\;${fade_draws}"
    "FadeOverlayEffect.RenderLeavesTheStateDepth\;${fade_draws}"
    "FadeOverlayEffect.AllOverlaysShareOneProgram\;${fade_draws}"
    "FadeFiles.InFromTransparentAndOutKeepingTheColour\;${fade_draws}"
    "FadeFiles.Errors\;${fade_draws}"
)
