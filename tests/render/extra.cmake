# The render state objects on the real GL. Clipping and fixed-function
# materials need a compatibility context; on core they report the missing
# pseudo-extensions.
file(GLOB render_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_render_gl_tests ${render_gl_srcs})
target_link_libraries(orv_render_gl_tests PRIVATE orv_gl_render)
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "TestsState.DepthBindsOnce"
    "TestsState.DepthUnbindLeavesWritesOn"
    "TestsState.DestroyedWhileBoundUnbinds"
    "TestsState.Scissor"
    "TestsState.Winding"
    "TestsState.ForwardersUnbindWhenAnExceptionPasses"
    "ClippingState.CoreHasNoClipping"
    "MaterialState.SrgbThroughResources"
    "MaterialState.CoreHasNoFixedFunctionMaterial"
    COMPATIBILITY
    "ClippingState.LegacyUnits"
    "ClippingState.ModeSwitchUnbindsTheOldMode"
    "ClippingState.Limits"
    "ClippingState.DestructionClearsWhatIsBound"
    "ClippingState.LegacyNeedsTheFixedFunctionApi\;ORVGL_DISABLE_EXTENSIONS=GL_ORV_legacy_features"
    "MaterialState.LegacyBindsOnce"
    "MaterialState.UnbindRestoresTheDefault"
    DISPLAY
    "ExitState.UnbindsAfterTheContextIsGone"
)
