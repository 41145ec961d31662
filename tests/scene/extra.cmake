# Camera::apply loads the fixed-function matrices, which only a
# compatibility context has; the resource collection needs a context. Mesh
# tests borrow the vertex and buffer helpers of tests/gl; scenarios that draw
# look for no leaks in the driver.
file(GLOB scene_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_scene_gl_tests ${scene_gl_srcs}
    ${PROJECT_SOURCE_DIR}/tests/gl/vertex/vertex_testing.cpp
    ${PROJECT_SOURCE_DIR}/tests/gl/buffers/buffer_testing.cpp)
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
    "MeshBinding.BindsOnceAndUploadsChanges\;${scene_draws}"
    "MeshBindingClassic.BindsOnceAndUploadsChanges\;${scene_no_dsa}\;${scene_draws}"
    "SceneResources.ItemTypes"
    "MeshBuilders.BoxesJoinIntoOneStripBatch"
    "MeshBuilders.OpenPrimitiveIsDropped"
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
