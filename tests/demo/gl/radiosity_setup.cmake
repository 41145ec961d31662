# Radiosity probes: kernel, probe files, arrays and their framebuffers.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RadiositySetup.Kernel"
    "RadiositySetup.SampleLevelPerCaptureSize"
    "RadiositySetup.ProbeFiles"
    "RadiositySetup.PointTakesThreeNumbers"
    "RadiositySetup.PointsBeyondTheProbeShadersAreRefused"
    "RadiositySetup.SetPointsReplacesTheArrays"
    "RadiositySetup.MissingItems"
    "RadiositySetup.WithoutDirectStateAccess\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access"
    "RadiositySetup.FramebufferObjectsComeFirst\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_framebuffer_object GL_ARB_direct_state_access"
    "RadiositySetup.DestructionLeavesNoNames"
)
