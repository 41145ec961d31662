# The film grain on a core context and on a 3.2 one. Scenarios that render
# draw, so they look for no leaks (see tests/gl/extra.cmake).
set(grain_mesa32 "MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
set(grain_draws "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "FilmGrainEffect.TextureHoldsTheReferenceCore45"
    "FilmGrainEffect.OddSizeCore45"
    "FilmGrainEffect.RefusedDimensionsCore45"
    "FilmGrainEffect.LayerOfEachFrameCore45\;${grain_draws}"
    "FilmGrainEffect.StrengthZeroKeepsTheSceneCore45\;${grain_draws}"
    "FilmGrainEffect.FullStrengthShowsTheGrainCore45\;${grain_draws}"
    "FilmGrainEffect.TemplatesCore45"
    "FilmGrainEffect.RenderPushesNoStateCore45\;${grain_draws}"
    "FilmGrainEffect.TextureHoldsTheReferenceCore32\;${grain_mesa32}"
    "FilmGrainEffect.OddSizeCore32\;${grain_mesa32}"
    "FilmGrainEffect.RefusedDimensionsCore32\;${grain_mesa32}"
    "FilmGrainEffect.LayerOfEachFrameCore32\;${grain_mesa32}\;${grain_draws}"
    "FilmGrainEffect.StrengthZeroKeepsTheSceneCore32\;${grain_mesa32}\;${grain_draws}"
    "FilmGrainEffect.FullStrengthShowsTheGrainCore32\;${grain_mesa32}\;${grain_draws}"
    "FilmGrainEffect.TemplatesCore32\;${grain_mesa32}"
    "FilmGrainEffect.RenderPushesNoStateCore32\;${grain_mesa32}\;${grain_draws}"
)
