# The production's resource collection, and the shared instance's programs
# on a core context and on a 3.2 one. Pictures generate mipmaps, which
# draws, so that scenario looks for no leaks (see tests/gl/extra.cmake).
add_dependencies(orv_demoscene_gl_tests mkpack)
target_compile_definitions(orv_demoscene_gl_tests PRIVATE ORV_MKPACK="$<TARGET_FILE:mkpack>")
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "DemoResources.DataDirectoryBeatsThePack"
    "DemoResources.PicturesAreAnisotropicAndSrgb\;LSAN_OPTIONS=detect_leaks=0"
    "DemoResources.CollectionFilesMayNotRepeatAnItem"
    "DemoResources.PackWithoutDataDirectory"
    "DemoResources.UiFontAndTechnique"
    "SharedResources.ProgramsLinkAndOutliveTheContextCore45"
    "SharedResources.ProgramsLinkAndOutliveTheContextCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
)
