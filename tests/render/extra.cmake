# The built-in shader modules linked on the driver, in three scenarios:
# core 4.5, core 3.2 with GLSL 1.50, and compatibility with GLSL 1.20; and
# the render state objects. Clipping and fixed-function materials need a
# compatibility context; on core they report the missing pseudo-extensions.
file(GLOB render_gl_srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
orv_gl_test_program(orv_render_gl_tests ${render_gl_srcs})
# The harness again after the libraries whose GL calls it wraps.
target_link_libraries(orv_render_gl_tests PRIVATE orv_gl_render orv_gl_programs orv_gl_compiler orv_gl orv_gl_harness)
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "ShaderlibLink.SinglepassSwitchesLinkCore45"
    "ShaderlibLink.EffectPassesLinkCore45"
    "ShaderlibLink.PostprocessTakesTheQuadAtZeroCore45"
    "ShaderlibLink.DataDirectoryDoesNotShadowTheModulesCore45"
    "ShaderlibLink.FullscreenQuadAndVertexShaderCore45"
    "ShaderlibLink.ThreeArgumentRenderCallsTheTwoTextureOneCore45"
    "ShaderlibLink.SinglepassSwitchesLinkCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    "ShaderlibLink.EffectPassesLinkCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    "ShaderlibLink.PostprocessTakesTheQuadAtZeroCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    "ShaderlibLink.DataDirectoryDoesNotShadowTheModulesCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    "ShaderlibLink.FullscreenQuadAndVertexShaderCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    "ShaderlibLink.ThreeArgumentRenderCallsTheTwoTextureOneCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150"
    COMPATIBILITY
    "ShaderlibLink.SinglepassSwitchesLinkGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
    "ShaderlibLink.EffectPassesLinkGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
    "ShaderlibLink.PostprocessTakesTheQuadAtZeroGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
    "ShaderlibLink.DataDirectoryDoesNotShadowTheModulesGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
    "ShaderlibLink.FullscreenQuadAndVertexShaderGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
    "ShaderlibLink.ThreeArgumentRenderCallsTheTwoTextureOneGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20"
)
# Read-backs draw, so they look for no leaks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "SinglepassReadback.DrawsWhatTheModelComputesCore45\;LSAN_OPTIONS=detect_leaks=0"
    "SinglepassReadback.DrawsWhatTheModelComputesCore32\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150\;LSAN_OPTIONS=detect_leaks=0"
    COMPATIBILITY
    "SinglepassReadback.DrawsWhatTheModelComputesGlsl120\;ORVGL_FORCE_GLSL_VERSION=1.20\;LSAN_OPTIONS=detect_leaks=0"
)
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
    "LightState.CoreHasNoLights"
    "LightingState.ItemsOfTheResources"
    COMPATIBILITY
    "ClippingState.LegacyUnits"
    "ClippingState.ModeSwitchUnbindsTheOldMode"
    "ClippingState.Limits"
    "ClippingState.DestructionClearsWhatIsBound"
    "ClippingState.ShaderData"
    "ClippingState.LegacyNeedsTheFixedFunctionApi\;ORVGL_DISABLE_EXTENSIONS=GL_ORV_legacy_features"
    "MaterialState.LegacyBindsOnce"
    "MaterialState.UnbindRestoresTheDefault"
    "LightState.BindToSendsEverythingOnce"
    "LightState.SettersFollowTheLowestUnit"
    "LightState.DestroyedLightLeavesItsUnits"
    "LightState.PositionsUseTheCurrentModelview"
    "LightingState.BindsUnitsAndAmbient"
    "LightingState.TooManySlotsChangeNothing"
    "LightingState.Fog"
    "LightingState.UnbindAndDestruction"
    DISPLAY
    "ExitState.UnbindsAfterTheContextIsGone"
    "ExitState.LightingBoundAtExit"
    "ExitState.ClippingBoundAtExit"
    "PostProcessorExit.QuadAndVertexShaderOutliveTheContext"
)
# The renderer: its standard data read back from the program, uploads and
# binds in the call log; the legacy path on compatibility.
set(render_draws "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "RendererState.NewRendererHasIdentityAndNoFlags\;${render_draws}"
    "RendererState.CameraAndObjectMatrices\;${render_draws}"
    "RendererState.StackUnitsAndErrors"
    "RendererState.ExclusionAndEffects"
    "RendererState.EndLeavesNothingBound\;${render_draws}"
    "RendererUploads.SameDataAtTheSameDepthUploadsOnce\;${render_draws}"
    "RendererUploads.ReplacedAndPoppedEntries\;${render_draws}"
    "RendererUploads.NothingChangedMakesOnlyTheDraw\;${render_draws}"
    "RendererUploads.MaterialThenStandardThenStack\;${render_draws}"
)
orv_gl_scenarios(orv_render_gl_tests LABEL render
    COMPATIBILITY
    "RendererLegacy.MaterialsAndMatrices\;${render_draws}"
    "RendererLegacy.ProgramReadingBuiltins\;${render_draws}"
    "RendererLegacy.LightingUnderItsOwnMatrix\;${render_draws}"
)
# Render passes and techniques over the data in gl/techniques: loading,
# the renderer's calls, and a picture. The leak check stays on where an
# inline texture must be freed.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "PassLoad.Statements\;${render_draws}"
    "PassLoad.Errors"
    "PassLoad.CopiesShareDataAndMaterial\;${render_draws}"
    "PassDraw.NoTexunitClearsTextures\;${render_draws}"
    "PassDraw.SecondDrawMakesNoProgramCallOrUpload\;${render_draws}"
    "TechniqueLoad.PassesAndInherit\;${render_draws}"
    "TechniqueLoad.InheritMaterial"
    "TechniqueLoad.InheritUniforms\;${render_draws}"
    "TechniqueLoad.UniformSlotWithoutData"
    "TechniqueLoad.InheritTexture\;${render_draws}"
    "TechniqueLoad.InheritItself\;${render_draws}"
    "TechniquePicture.InheritedTextureIsDrawn\;${render_draws}"
    COMPATIBILITY
    "PassLegacy.SecondMaterialDestroysAnInlineFirst"
)
# The post-processors driven directly, on float targets read back.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "ColorCurves.CurveEntriesCore\;${render_draws}"
    "ColorCurves.BrightnessResponseCore\;${render_draws}"
    "ColorCurves.TemplatesCore\;${render_draws}"
    "ColorCurves.TonesHdrPixelsCore\;${render_draws}"
    "PostEffects.BloomFactorsCore\;${render_draws}"
    "PostEffects.BloomStrengthZeroKeepsTheInputCore\;${render_draws}"
    "PostEffects.BloomSpreadsASinglePixelCore\;${render_draws}"
    "PostEffects.OcclusionKernelAndRotateCore\;${render_draws}"
    "PostEffects.OcclusionSamplesCore\;${render_draws}"
    "PostEffects.OcclusionDarkensACreaseCore\;${render_draws}"
    "PostEffects.OcclusionPassFollowsTheSampleCountCore\;${render_draws}"
    COMPATIBILITY
    "ColorCurves.CurveEntriesCompatibility\;${render_draws}"
    "ColorCurves.TemplatesCompatibility\;${render_draws}"
    "ColorCurves.TonesHdrPixelsCompatibility\;${render_draws}"
    "PostEffects.BloomStrengthZeroKeepsTheInputCompatibility\;${render_draws}"
    "PostEffects.BloomSpreadsASinglePixelCompatibility\;${render_draws}"
    "PostEffects.OcclusionKernelAndRotateCompatibility\;${render_draws}"
    "PostEffects.OcclusionSamplesCompatibility\;${render_draws}"
    "PostEffects.OcclusionDarkensACreaseCompatibility\;${render_draws}"
    "PostEffects.OcclusionPassFollowsTheSampleCountCompatibility\;${render_draws}"
)
# Pipelines: read-backs of the window's framebuffer, targets in the call log.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "PipelineRender.WithoutTargetsThePassesDrawIntoTheBoundFramebuffer\;${render_draws}"
    "PipelineRender.PostProcessorsChainThroughTwoTargets\;${render_draws}"
    "PipelineRender.OnePostProcessorReadsTargetZero\;${render_draws}"
    "PipelineRender.FormatsAndSamplesRemakeTheTargets\;${render_draws}"
    "PipelineRender.MultisampleResolvesAndReachesTheOutput\;${render_draws}"
    "PipelineRender.SlotsFollowTheirTags\;${render_draws}"
    "PipelineRender.RenderFrame\;${render_draws}"
)
# The shadow map: its matrix, setters and depth render.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "ShadowMapState.MatrixAgreesWithTheLightCamera\;${render_draws}"
    "ShadowMapState.SettersRefuseAndKeepTheOldValues\;${render_draws}"
    "ShadowMapState.OneDepthRenderPerFrameAndBindsOnlyWhenEnabled\;${render_draws}"
    "ShadowMapState.ThrowingDepthRenderRestoresWhatItChanged\;${render_draws}"
    "ShadowMapState.DepthMapHoldsOnlyTheShadowPass\;${render_draws}"
    "ShadowMapState.DisabledTagDrawsAsIfTheEffectWereAbsent\;${render_draws}"
    "ShadowMapPicture.FloorAndBox\;${render_draws}"
)
# Pipelines built from templates; the failing build keeps its leak check,
# which sees a new pipeline that the builder did not delete.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    CORE
    "PipelineBuild.PassesOfBoundSlotsShareTheTemplatesStates\;${render_draws}"
    "PipelineBuild.SamplesOnThisDriver\;${render_draws}"
    "PipelineBuild.SamplesWithoutMultisampling\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_framebuffer_multisample"
    "PipelineBuild.BoundPostProcessorReplacesTheSlotsTemplate"
    "PipelineBuild.FailingBuildsKeepOrDeleteTheirPipeline"
    "PipelineBuild.DestroyedTemplateUnbindsItsOwnDepthTest"
    "PipelineBuild.MultisampledFrameReachesTheWindow\;${render_draws}"
)
# The end-to-end picture in a window of its own size.
orv_gl_scenarios(orv_render_gl_tests LABEL render
    DISPLAY
    "PipelinePicture.ShadowedBoxThroughBloomAndColourCurve\;${render_draws}"
)
