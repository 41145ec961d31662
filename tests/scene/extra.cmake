# Camera::apply loads the fixed-function matrices, which only a
# compatibility context has; the resource collection needs a context.
file(GLOB scene_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_scene_gl_tests ${scene_gl_srcs})
target_link_libraries(orv_scene_gl_tests PRIVATE orv_gl_render)
orv_gl_scenarios(orv_scene_gl_tests LABEL scene
    CORE
    "CameraState.ApplyNeedsTheFixedFunctionMatrices"
    "SceneResources.ItemTypes"
    COMPATIBILITY
    "CameraState.ApplyLoadsBothMatrices"
)
