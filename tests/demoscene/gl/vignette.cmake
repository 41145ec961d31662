# The vignette on a core context and on a 3.2 one. Pictures draw, so those
# scenarios look for no leaks (see tests/gl/extra.cmake).
set(vignette_mesa32 "MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
set(vignette_draws "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "VignetteEffect.ValuesFromAspectAndSettersCore45"
    "VignetteEffect.TemplatesCore45"
    "VignetteEffect.WhiteScenePictureCore45\;${vignette_draws}"
    "VignetteEffect.RenderPushesNoStateCore45\;${vignette_draws}"
    "VignetteEffect.ValuesFromAspectAndSettersCore32\;${vignette_mesa32}"
    "VignetteEffect.TemplatesCore32\;${vignette_mesa32}"
    "VignetteEffect.WhiteScenePictureCore32\;${vignette_mesa32}\;${vignette_draws}"
    "VignetteEffect.RenderPushesNoStateCore32\;${vignette_mesa32}\;${vignette_draws}"
)
