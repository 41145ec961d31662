# Camera::apply loads the fixed-function matrices, which only a
# compatibility context has; the resource collection needs a context. Mesh
# tests borrow the vertex and buffer helpers of tests/gl; scenarios that draw
# look for no leaks in the driver.
file(GLOB scene_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_scene_gl_tests ${scene_gl_srcs}
    ${PROJECT_SOURCE_DIR}/tests/gl/vertex/vertex_testing.cpp
    ${PROJECT_SOURCE_DIR}/tests/gl/buffers/buffer_testing.cpp
    ${PROJECT_SOURCE_DIR}/tests/gl/textures/texture_support.cpp)
target_link_libraries(orv_scene_gl_tests PRIVATE orv_gl_render)
set(scene_draws "LSAN_OPTIONS=detect_leaks=0")
set(scene_no_dsa "ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access")
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "CameraState.ApplyNeedsTheFixedFunctionMatrices"
    "MeshFiles.BatchesJoinOrFollowInOneBuffer"
    "MeshFiles.VerticesStatements"
    "MeshFiles.ManyBatchesKeepTheirIndices"
    "MeshFiles.DataSize"
    "MeshFiles.IndicesPastTheVerticesAreRefused"
    "MeshBinding.BindsOnceAndUploadsChanges\;${scene_draws}"
    "MeshBindingClassic.BindsOnceAndUploadsChanges\;${scene_no_dsa}\;${scene_draws}"
    "SceneResources.ItemTypes"
    "MeshBuilders.BoxesJoinIntoOneStripBatch"
    "MeshBuilders.OpenPrimitiveIsDropped"
    "MeshBuilders.EachPrimitiveStartsEmpty"
    "ViewFrames.ClearsColourAndDepthOnly"
    "ViewFrames.ContentGetsARendererOnTheCamera"
    "ViewFrames.FailedFramesUnbindTheTarget"
    "WindowViews.FollowTheWindowSize"
    "WindowViews.SwapsOnlyFinishedFrames\;${scene_draws}"
    COMPATIBILITY
    "CameraState.ApplyLoadsBothMatrices"
    "MeshDrawing.DrawRestoresTheElementBinding\;${scene_draws}"
    "MeshDrawing.ManyBatchesDrawTheirOwnPrimitives\;${scene_draws}"
    "MeshDrawing.RestoresWhenABatchThrows\;ORVGL_DISABLE_EXTENSIONS=GL_ORV_legacy_features\;${scene_draws}"
    "MeshDrawing.WithoutBufferObjects\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_buffer_object\;${scene_draws}"
    "MeshLoading.InStepsThroughTheManager\;${scene_draws}"
    "ImmediateDrawing.PrimitivesDrawWhenTheyEnd\;${scene_draws}"
    "ImmediateDrawing.IgnoresTheBoundMeshAndElementBuffer\;${scene_draws}"
    DISPLAY
    "FirstFrame.LitBoxInAWindow\;${scene_draws}"
)
# Meshes drawn through the renderer into a render target.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "MeshRendering.LandsWhereProjected\;${scene_draws}"
    "MeshRendering.WindingCullsBackFaces\;${scene_draws}"
    "MeshRendering.InstancedThroughASetupOfItsVertices\;${scene_draws}"
    "MeshRendering.LitByTheStandardProgram\;${scene_draws}"
    COMPATIBILITY
    "MeshRendering.LandsWhereProjectedWithoutProgram\;${scene_draws}"
    "MeshRendering.LitByTheFixedFunctionPath\;${scene_draws}"
)
# Objects and instance arrays; instanced programs need GLSL 1.50, so core
# only. The per-instance fallback runs without GL_ARB_instanced_arrays.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "ObjectLevels.AccessRules"
    "ObjectLevels.BoundingSpheres"
    "ObjectDrawing.LevelsPassesAndKeys\;${scene_draws}"
    "ObjectDrawing.InlineFileRenders\;${scene_draws}"
    "InstanceArrays.RowsAndUploads\;${scene_draws}"
    "InstanceArrays.PassesMustAgree"
    "InstanceArrays.DrawInstanced\;${scene_draws}"
    "InstanceArrays.DrawEachWithoutInstancedArrays\;${scene_draws}\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_instanced_arrays"
)
# Text and fonts drawn: Text on core, draw_string's fixed-function path on
# compatibility.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "TextDrawing.KerningAndAlignmentReachThePixels\;${scene_draws}"
    "TextAlignment.EditsVerticesAndUploadsOnlyChanges\;${scene_draws}"
    "TextAlignment.TechniqueAndTexture\;${scene_draws}"
    COMPATIBILITY
    "FontDrawing.DrawStringModulatesAndRestoresUnitZero\;${scene_draws}"
)
# tools/mkfont on DejaVu Sans from the system's font directories; the tests
# run the tool into temporary directories and compare with FreeType. The
# drawn-text tests read a font generated into the build tree.
find_file(ORV_DEJAVU_SANS DejaVuSans.ttf
    PATHS /usr/share/fonts /usr/local/share/fonts
    PATH_SUFFIXES truetype/dejavu dejavu TTF truetype)
if(TARGET mkfont AND ORV_DEJAVU_SANS)
    target_sources(orv_scene_tests PRIVATE ${dir}/mkfont/mkfont_test.cpp)
    target_link_libraries(orv_scene_tests PRIVATE Freetype::Freetype)
    target_include_directories(orv_scene_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools)
    target_compile_definitions(orv_scene_tests PRIVATE
        ORV_MKFONT="$<TARGET_FILE:mkfont>" ORV_DEJAVU_SANS="${ORV_DEJAVU_SANS}")
    add_dependencies(orv_scene_tests mkfont)

    set(ORV_TEST_FONTS ${CMAKE_CURRENT_BINARY_DIR}/fonts)
    add_custom_command(OUTPUT ${ORV_TEST_FONTS}/sans128.png ${ORV_TEST_FONTS}/sans128.font
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORV_TEST_FONTS}
        COMMAND mkfont ${ORV_DEJAVU_SANS} ${ORV_TEST_FONTS}/sans128 -s 128
        DEPENDS mkfont ${ORV_DEJAVU_SANS})
    add_custom_target(orv_test_fonts DEPENDS ${ORV_TEST_FONTS}/sans128.png ${ORV_TEST_FONTS}/sans128.font)
    add_dependencies(orv_scene_gl_tests orv_test_fonts)
    target_compile_definitions(orv_scene_gl_tests PRIVATE ORV_TEST_FONTS="${ORV_TEST_FONTS}")
    orv_gl_scenarios(orv_scene_gl_tests LABEL scene
        CORE "TextDrawing.GeneratedFontKernsAndKeepsItsGlyphsUpright\;${scene_draws}")
elseif(NOT ORV_DEJAVU_SANS)
    message(WARNING "DejaVuSans.ttf not found: the font tool's tests are left out")
endif()
# The resource collection over tests/scene/data/resources. Mipmap
# generation draws, so the scenarios that generate look for no leaks; the
# others destroy full collections and do.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "ResourceItems.EveryTypeInOrder"
    "ResourceItems.NamesThroughTheCollection"
    "ResourceItems.CollectionFileOfEveryKeyword"
    "ResourceItems.TexturesBySuffix"
    "ResourcePictures.DefaultsReadBack\;${scene_draws}"
    "ResourcePictures.LinearWithoutMipmapGeneration\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_framebuffer_object GL_SGIS_generate_mipmap"
    "ResourceMeshes.AtOnceOrThroughTheManager"
    "ResourcePrograms.SourcesFilesAndErrors"
    "ResourceBuiltins.DataDirectoryDoesNotShadowThem"
)
# Animated objects with shader data need a program, so a context.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "AnimatedObjects.ShaderDataValuesAndPose"
    "AnimatedObjects.EachDrawsItsOwnTint\;${scene_draws}"
    "AnimatedObjects.PlayerSetsUniformsOnEveryTick\;${scene_draws}"
    "AnimatedObjects.StackWithoutPosedAnimationsPosesTheIdentity"
)
# Scenes: culling and draw order through renderables that count calls.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "SceneCulling.PerspectivePlanes"
    "SceneCulling.RadiusScalesWithTheXAxisOnly"
    "SceneCulling.OrthographicPlanesAtTheFullExtent"
    "SceneCulling.InTheRenderersEyeSpace"
    "SceneCulling.WithoutCameraMatrixOrSphereEverythingIsDrawn"
    "SceneOrder.PointerOrderAfterRebuildAddedMembersLast"
    "SceneOrder.FrameCallsFollowTheCache"
)
# A scene file's object moved by an animation of key-frame files.
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "AnimatedScene.KeyFrameFilesMoveASceneObject\;${scene_draws}"
)
