# Cube-map arrays and their extension object's level per version.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "TextureCubeArrayState.StorageCountsSixLayersPerCube"
    "TextureCubeArrayState.LayersNeverShortenTheChain"
    "TextureCubeArrayState.StorageErrors"
    "TextureCubeArrayState.PicturesAreNotLoaded"
    "TextureCubeArrayState.ListedBelowFourIsLevelOne\;ORVGL_FORCE_VERSION=3.3"
    "TextureCubeArrayState.UnlistedBelowFourIsMissing\;ORVGL_FORCE_VERSION=3.3\;MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_cube_map_array"
    "TextureCubeArrayState.DisabledIsMissing\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_texture_cube_map_array"
)
