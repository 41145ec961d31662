# The support queries keep what they read for the life of a process, so
# every scenario below is a process of its own with its own environment.

# A scenario is a test name followed by the variables it sets; the three
# variables of the engine are unset unless it sets them.
function(orv_gl_scenario_environment test)
    set(modifications ORVGL_FORCE_VERSION=unset: ORVGL_FORCE_GLSL_VERSION=unset:
                      ORVGL_DISABLE_EXTENSIONS=unset: ORV_GL_TEST_CONTEXT=unset:)
    foreach(variable ${ARGN})
        string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1=set:\\2" modification "${variable}")
        list(APPEND modifications "${modification}")
    endforeach()
    set_property(TEST ${test} PROPERTY ENVIRONMENT_MODIFICATION ${modifications})
endfunction()

# The shared harness (gl_harness.h): the call log, whose wrappers of the
# directly linked functions need the --wrap options that come with it, and
# the window with its core or compatibility context.
file(GLOB gl_harness_srcs CONFIGURE_DEPENDS ${dir}/harness/*.cpp)
add_library(orv_gl_harness STATIC ${gl_harness_srcs})
target_include_directories(orv_gl_harness PUBLIC ${dir})
target_link_libraries(orv_gl_harness PUBLIC orv_gl GTest::gtest)
target_link_options(orv_gl_harness INTERFACE
    "LINKER:--wrap=glEnable,--wrap=glDisable,--wrap=glBlendFunc,--wrap=glPixelStorei"
    "LINKER:--wrap=glDrawElements,--wrap=glGetIntegerv"
    "LINKER:--wrap=glBindTexture,--wrap=glGenTextures,--wrap=glDeleteTextures"
    "LINKER:--wrap=glTexParameteri,--wrap=glTexParameterf,--wrap=glTexParameteriv"
    "LINKER:--wrap=glTexImage2D,--wrap=glTexSubImage2D"
    "LINKER:--wrap=glViewport,--wrap=glClear"
    "LINKER:--wrap=glDepthFunc,--wrap=glDepthMask,--wrap=glScissor,--wrap=glFrontFace"
    "LINKER:--wrap=glClipPlane,--wrap=glMaterialfv,--wrap=glMaterialf"
    "LINKER:--wrap=glLightfv,--wrap=glLightf,--wrap=glLightModelfv"
    "LINKER:--wrap=glFogi,--wrap=glFogf,--wrap=glFogfv")

# A GL test program: the sources given, the harness and GoogleTest's main.
function(orv_gl_test_program target)
    add_executable(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE orv_gl_harness GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORV_TESTDATA_DIR="${ORV_TESTDATA_DIR}")
endfunction()

# The scenarios of a GL test program, one CTest entry and process each:
#   orv_gl_scenarios(<program> [LABEL <label>] [PLAIN|DISPLAY|CORE|COMPATIBILITY] "<Suite.Test>[\;VAR=value...]"...)
# A kind applies to the scenarios after it (PLAIN at first): PLAIN runs
# without a display, the others under Xvfb; CORE and COMPATIBILITY tell the
# GLTest fixture which context to open, DISPLAY leaves it to the test.
# LABEL adds a label (a module's own) to the scenarios after it.
function(orv_gl_scenarios program)
    set(kind PLAIN)
    set(labels gl)
    set(label_next FALSE)
    foreach(scenario ${ARGN})
        if(label_next)
            list(APPEND labels ${scenario})
            set(label_next FALSE)
            continue()
        elseif(scenario STREQUAL "LABEL")
            set(label_next TRUE)
            continue()
        elseif(scenario MATCHES "^(PLAIN|DISPLAY|CORE|COMPATIBILITY)$")
            set(kind ${scenario})
            continue()
        endif()
        set(environment ${scenario})
        list(POP_FRONT environment test)
        if(kind STREQUAL "PLAIN")
            add_test(NAME ${test} COMMAND ${program} --gtest_filter=${test})
            set_tests_properties(${test} PROPERTIES LABELS "${labels}")
        else()
            add_test(NAME ${test}
                     COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                             $<TARGET_FILE:${program}> --gtest_filter=${test})
            set_tests_properties(${test} PROPERTIES LABELS "${labels};display")
            # The driver has no frame pointers: only the slow unwinder
            # reaches the library that made a leaked allocation. A scenario
            # that sets LSAN_OPTIONS itself replaces this.
            list(PREPEND environment
                 LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan.supp:fast_unwind_on_malloc=0)
        endif()
        if(kind STREQUAL "CORE")
            list(APPEND environment ORV_GL_TEST_CONTEXT=core)
        elseif(kind STREQUAL "COMPATIBILITY")
            list(APPEND environment ORV_GL_TEST_CONTEXT=compatibility)
        endif()
        orv_gl_scenario_environment(${test} ${environment})
    endforeach()
endfunction()

# The GL tests of a module above the render layers: one program from its
# gl/*.cpp, run per scenario under Xvfb; each topic declares its scenarios
# (orv_gl_scenarios with the module's LABEL) in a gl/<topic>.cmake of its
# own, so that topics stay apart.
function(orv_topic_gl_tests module dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/gl/*.cpp)
    if(srcs)
        orv_gl_test_program(orv_${module}_gl_tests ${srcs})
        # The harness again after the libraries whose GL calls it wraps.
        target_link_libraries(orv_${module}_gl_tests PRIVATE orv_${module} orv_gl_render
                              orv_gl_programs orv_gl_compiler orv_gl orv_gl_harness)
    endif()
    file(GLOB topics CONFIGURE_DEPENDS ${dir}/gl/*.cmake)
    foreach(topic ${topics})
        include(${topic})
    endforeach()
endfunction()

# A made-up driver: the engine's calls of glGetString, glGetIntegerv and
# glXGetProcAddress go to the test's answers. No display is needed.
file(GLOB fake_driver_srcs CONFIGURE_DEPENDS ${dir}/fake_driver/*.cpp)
orv_gl_test_program(orv_gl_fake_driver_tests ${fake_driver_srcs})
target_link_options(orv_gl_fake_driver_tests PRIVATE
    -Wl,--wrap=glGetString,--wrap=glXGetProcAddress)
orv_gl_scenarios(orv_gl_fake_driver_tests PLAIN
    "FakeDriver.EsTexts"
    "FakeDriver.NoContextThenContext"
    "FakeDriver.RadeonOnAnOldDriver"
    "FakeDriver.LowerCaseRendererDisablesNothing"
    "FakeDriver.ForcedVersionOnACompatibilityContext\;ORVGL_FORCE_VERSION=2.1"
    "FakeDriver.OnlyLowerForcedVersionsCount\;ORVGL_FORCE_VERSION=4.6\;ORVGL_FORCE_GLSL_VERSION=1.30"
    "FakeDriver.MalformedForcedVersionFailsEveryTime\;ORVGL_FORCE_VERSION=3"
    "FakeDriver.DisabledNameWithoutAnObject\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_framebuffer_object"
    "FakeDriver.LevelOneAliases"
    "FakeDriver.UnloadableFunctionReadsAsMissing"
    "FakeDriver.EverythingDisabled"
    "FakeDriver.CoreProfile"
    "FakeDriver.CompatibilityProfile"
    "FakeDriver.TestsRunOnce"
)

# Real contexts under Xvfb.
file(GLOB context_srcs CONFIGURE_DEPENDS ${dir}/context/*.cpp)
orv_gl_test_program(orv_gl_context_tests ${context_srcs})
set(mesa32 "MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
orv_gl_scenarios(orv_gl_context_tests
    PLAIN
    "GlxAttributes.ListsFollowTheRequest"
    CORE
    "GLContext.Core32"
    "GLContext.ForcedVersionOnCore\;ORVGL_FORCE_VERSION=2.1"
    "GLContext.HigherForcedVersionIgnored\;ORVGL_FORCE_VERSION=9.9\;ORVGL_FORCE_GLSL_VERSION=1.30"
    "GLContext.DisabledExtensions\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader\tGL_EXT_gpu_shader4"
    "GLContext.Mesa32\;${mesa32}"
    "GLContext.Mesa32Hidden\;${mesa32}\;MESA_EXTENSION_OVERRIDE=-GL_ARB_gpu_shader5 -GL_EXT_texture_filter_anisotropic -GL_ARB_instanced_arrays"
    "GLContext.SwapIntervalWithoutSwapControl"
    "GLContext.SignalBeforeSwapSeesTheFrame"
    COMPATIBILITY
    "GLContext.ForcedVersion\;ORVGL_FORCE_VERSION=2.1"
    DISPLAY
    "GLContextRequest.Compatibility"
    "GLContextRequest.UnsupportedVersion"
    "Glinfo.ShowsWhatTheEngineFinds"
    "Glinfo.FollowsTheEnvironment\;ORVGL_FORCE_VERSION=2.1\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader"
    "Glinfo.RefusesOtherArguments"
)

# glinfo is checked from a test of the same program, run under Xvfb.
add_dependencies(orv_gl_context_tests glinfo)
target_compile_definitions(orv_gl_context_tests PRIVATE ORV_GLINFO="$<TARGET_FILE:glinfo>")

# Blend states, primitive types, texture units and matrix stacks.
file(GLOB state_srcs CONFIGURE_DEPENDS ${dir}/state/*.cpp)
orv_gl_test_program(orv_gl_state_tests ${state_srcs})
orv_gl_scenarios(orv_gl_state_tests
    CORE
    "BlendState.BindsOnlyChanges"
    "BlendState.WithoutMinmax\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_blend_minmax"
    "PrimitiveTypeState.QuadsNeedTheFixedFunctionApi"
    "TexUnitState.CoreUnits"
    "TexUnitState.WithoutMultitexture\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_multitexture"
    "MatrixStackState.CoreHasNoFixedFunctionMatrices"
    COMPATIBILITY
    "PrimitiveTypeState.QuadsOnCompatibility"
    # GL_MAX_TEXTURE_UNITS is no valid query on a core context.
    "TexUnitState.LegacyUnits"
    "TexUnitState.WithoutVertexShaders\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader"
    "TexUnitState.OneUnitWithoutEither\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader GL_ARB_multitexture"
    "MatrixStackState.MirrorsTheTop"
)

# Pixel formats that follow the context's extensions, and the pixel store.
file(GLOB pixels_srcs CONFIGURE_DEPENDS ${dir}/pixels/*.cpp)
orv_gl_test_program(orv_gl_pixels_tests ${pixels_srcs})
orv_gl_scenarios(orv_gl_pixels_tests
    CORE
    "PixelFormatSupport.EveryFormatOnCore"
    "PixelFormatSupport.WithoutTextureFloat\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_texture_float"
    "PixelFormatSupport.WithoutTextureRgOrFloat\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_texture_rg GL_ARB_texture_float"
    "PixelFormatSupport.WithoutDepthBufferFloat\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_depth_buffer_float"
    "PixelStoreState.BindSendsOnlyWhatChanged"
    "PixelStoreState.DestroyingTheCurrentStoreBindsTheDefault"
    "PixelStoreState.FromImage"
    "PixelStoreState.PaddedRowsUploadIntact"
    "PixelStoreState.WithoutTexture3D\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_texture3D"
    "PixelStoreState.WithoutUnpackSubimage\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_unpack_subimage"
)

# Textures and texture files; "classic" scenarios take the paths without
# direct state access and texture storage.
file(GLOB textures_srcs CONFIGURE_DEPENDS ${dir}/textures/*.cpp)
orv_gl_test_program(orv_gl_textures_tests ${textures_srcs})
# The collection's constructor registers the scene item types too.
target_link_libraries(orv_gl_textures_tests PRIVATE orv_gl_render)
set(classic "ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access GL_ARB_texture_storage")
orv_gl_scenarios(orv_gl_textures_tests
    CORE
    "TextureState.Setters"
    "TextureState.WithoutAnisotropy\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_texture_filter_anisotropic"
    "TextureState.Storage"
    "TextureState.Pictures"
    "TextureState.ClassicPendingParameters\;${classic}"
    "TextureState.ClassicEditScope\;${classic}"
    "TextureState.ClassicStorage\;${classic}"
    "TextureState.ClassicPictures\;${classic}"
    "TextureFiles.Keywords"
    "TextureFiles.Errors"
    "AsyncLoad.Steps"
    "AsyncLoad.UnloadKeepsParameters"
    "AsyncLoad.ClassicUnloadKeepsParameters\;${classic}"
    "AsyncLoad.LostContentsRefill"
    "AsyncLoad.EmptyPictureMapsNothing"
    "ManagedTexture.SynchronousBindLoads"
    "ManagedTexture.ClassicSynchronousBindLoads\;${classic}"
    "ManagedTexture.AsynchronousBindWaitsForTheLoad"
    "ManagedTexture.BindsThatChangeAUnitCountAsUses"
    COMPATIBILITY
    "TextureState.LegacyEnables"
)
# Mipmap generation draws, so scenarios that generate look for no leaks (see
# the triangles below).
set(generates "LSAN_OPTIONS=detect_leaks=0")
orv_gl_scenarios(orv_gl_textures_tests
    PLAIN
    "CubeFaces.Geometry"
    CORE
    "LayeredTextureState.Levels"
    "LayeredTextureState.ClassicLevels\;${classic}"
    "LayeredTextureState.StackedPictures"
    "LayeredTextureState.ClassicStackedPictures\;${classic}"
    "LayeredTextureState.PictureFiles"
    "LayeredTextureState.Layers"
    "LayeredTextureState.ClassicWithoutTexture3D\;${classic} GL_EXT_texture3D"
    "CubeTextureState.Pictures"
    "CubeTextureState.ClassicPictures\;${classic}"
    "CubeTextureState.EditScope"
    "CubeTextureState.ClassicAllocate\;${classic}"
    "TextureFiles.LayersAndFaces"
    "TextureResources.Kinds\;${generates}"
    "TextureResources.PictureDefaults\;${generates}"
    COMPATIBILITY
    "LayeredTextureState.LegacyEnables"
)

# Buffers, buffer ranges, bind-and-restore and objects sharing a buffer.
# The Bound suites run without direct state access, the Named ones with it.
set(no_dsa "ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access")
file(GLOB buffers_srcs CONFIGURE_DEPENDS ${dir}/buffers/*.cpp)
orv_gl_test_program(orv_gl_buffers_tests ${buffers_srcs})
orv_gl_scenarios(orv_gl_buffers_tests
    CORE
    "BuffersNamed.BindOnlyChanges"
    "BuffersBound.BindOnlyChanges\;${no_dsa}"
    "BuffersNamed.OnlyFiveTypes"
    "BuffersBound.OnlyFiveTypes\;${no_dsa}"
    "BuffersNamed.ArrayBufferAsPixelUnpack"
    "BuffersNamed.WithoutPixelBuffers\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_pixel_buffer_object"
    "BuffersNamed.EditsReadBack"
    "BuffersBound.EditsReadBack\;${no_dsa}"
    "BuffersNamed.FailedMapThrows"
    "BuffersBound.FailedMapThrows\;${no_dsa}"
    "BuffersNamed.MapWithoutRanges\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_map_buffer_range"
    "BuffersBound.MapWithoutRanges\;${no_dsa} GL_ARB_map_buffer_range"
    "BuffersBound.NoWayToMap\;${no_dsa} GL_ARB_map_buffer_range GL_OES_mapbuffer"
)
orv_gl_scenarios(orv_gl_buffers_tests
    CORE
    "BufferRanges.StayWithinTheBuffer"
    "BufferRanges.DataWritesTheWindow"
    "BufferRanges.BindOnlyChanges"
    "BufferRanges.OnlyUniformPoints"
    "BufferRanges.DestroyingUnbindsEveryPoint"
    "BindRestoreState.PixelStore"
    "BindRestoreState.Blend"
    "BindRestoreState.UnbindForwarders"
)
orv_gl_scenarios(orv_gl_buffers_tests
    CORE
    "BufferableChain.Offsets"
    "BufferableChain.Links"
    "BufferablesNamed.GrowthUploadsCleanNeighbours"
    "BufferablesBound.GrowthUploadsCleanNeighbours\;${no_dsa}"
    "BufferablesNamed.AsyncUpdater"
    "BufferablesBound.AsyncUpdater\;${no_dsa}"
)

# Vertex arrays, vertex setups and the first triangle. VertexSetups Named
# suites write vertex array objects by name, the Bound ones while bound.
# Drawing makes llvmpipe compile code at run time: the slow unwinder that the
# driver's leak suppressions need deadlocks in the compiler's registration of
# that code, and the fast one cannot tell whose code allocated. Scenarios
# that draw therefore look for no leaks.
set(draws "LSAN_OPTIONS=detect_leaks=0")
file(GLOB vertex_srcs CONFIGURE_DEPENDS ${dir}/vertex/*.cpp)
orv_gl_test_program(orv_gl_vertex_tests ${vertex_srcs} ${dir}/buffers/buffer_testing.cpp)
orv_gl_scenarios(orv_gl_vertex_tests
    CORE
    "VertexArrays.Slots"
    "VertexArrays.Filling"
    "VertexArrays.CoreHasNoFixedFunctionArrays"
    COMPATIBILITY
    "VertexArraysLegacy.ChangesOnlyWhatDiffers"
    "VertexArraysLegacy.ClientTextureUnits"
    "VertexArraysLegacy.ModeChangeDisablesTheOldMode"
    "VertexArraysLegacy.SharedLocationsStayEnabled"
    "VertexArrays.BufferedAppliesOnlyChanges"
)
orv_gl_scenarios(orv_gl_vertex_tests
    CORE
    "VertexSetupsNamed.Feeds"
    "VertexSetupsBound.Feeds\;${no_dsa}"
    "VertexSetupsNamed.PartsNeverSet"
    "VertexSetupsBound.PartsNeverSet\;${no_dsa}"
    "VertexSetupsBound.WithoutInstancedArrays\;${no_dsa} GL_ARB_instanced_arrays"
    "VertexSetups.WithoutVertexArrayObjects\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_array_object"
    "VertexSetupsNamed.OwnTheElementBinding"
    "VertexSetupsBound.OwnTheElementBinding\;${no_dsa}"
    "TriangleNamed.Core\;${draws}"
    "TriangleBound.Core\;${no_dsa}\;${draws}"
    COMPATIBILITY
    "TriangleNamed.Compatibility\;${draws}"
    "TriangleBound.Compatibility\;${no_dsa}\;${draws}"
)

# Vertex builders and loaders, index batches and their pictures. "Restart"
# contexts restart primitives through the core enable, NV ones through the
# fixed-function client state; without either name strips join by
# degenerate indices.
set(no_restart "ORVGL_DISABLE_EXTENSIONS=GL_ORV_primitive_restart GL_NV_primitive_restart")
orv_gl_scenarios(orv_gl_vertex_tests
    CORE
    "VertexBuilders.ColourBytesTruncate"
    "VertexBuilders.DefaultsAndCurrentValues"
    "VertexBuilders.MatrixMovesPositionsOnly"
    "VertexBuilders.SharedAttributes"
    "VertexLoader.StatementsAreBuilderCalls"
    "VertexLoader.ArgumentCountsOutsideTheKeywords"
    "Batches.IndexTypesWiden"
    "Batches.SetDataType"
    "Batches.IndicesStatement"
    "BatchJoins.Restart"
    "BatchJoins.Degenerate\;${no_restart}"
    "BatchDraws.CoreWithoutRestart\;${no_restart}"
    "BatchPicture.Restart\;${draws}"
    "BatchPicture.Degenerate\;${no_restart}\;${draws}"
    COMPATIBILITY
    "BatchJoins.NvWithoutFixedFunction\;ORVGL_DISABLE_EXTENSIONS=GL_ORV_primitive_restart GL_ORV_legacy_features"
    "BatchDraws.RestartState\;${draws}"
    "BatchDraws.ClientMemory\;${draws}"
    "BatchDraws.WithoutRangeDraws\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_draw_range_elements\;${draws}"
    "BatchDraws.NvRestart\;ORVGL_DISABLE_EXTENSIONS=GL_ORV_primitive_restart\;${draws}"
)

# Texture sets, renderbuffers and framebuffers. Named suites edit by name,
# Bound and Classic ones without direct state access; blits and clears
# draw.
file(GLOB framebuffers_srcs CONFIGURE_DEPENDS ${dir}/framebuffers/*.cpp)
orv_gl_test_program(orv_gl_framebuffers_tests ${framebuffers_srcs} ${dir}/textures/texture_support.cpp)
set(no_draw_buffers "ORVGL_DISABLE_EXTENSIONS=GL_ARB_draw_buffers")
orv_gl_scenarios(orv_gl_framebuffers_tests
    CORE
    "TexturingState.BindsAsAWhole"
    "TexturingState.ListAndUnbind"
    "RenderbuffersNamed.Storage"
    "RenderbuffersBound.Storage\;${no_dsa}"
    "RenderbuffersBound.EditsRestoreTheBinding\;${no_dsa}"
    "RenderbuffersNamed.WithoutMultisample\;ORVGL_DISABLE_EXTENSIONS=GL_EXT_framebuffer_multisample"
    "RenderbuffersNamed.UnsizedFormats\;ORVGL_DISABLE_EXTENSIONS=GL_OES_required_internalformat"
    "FramebuffersNamed.Attach"
    "FramebuffersClassic.Attach\;${no_dsa}"
    "FramebuffersNamed.LayersAndFaces"
    "FramebuffersClassic.LayersAndFaces\;${no_dsa}"
    "FramebuffersClassic.PendingUntilBind\;${no_dsa}"
    "FramebuffersClassic.AllocateFailsAtBind\;${no_dsa}"
    "FramebuffersNamed.AllocateFailsAtAttach"
    "FramebuffersNamed.DrawBuffers"
    "FramebuffersClassic.DrawBuffers\;${no_dsa}"
    "FramebuffersNamed.WithoutDrawBuffers\;${no_draw_buffers}"
    "FramebuffersClassic.WithoutDrawBuffers\;${no_dsa} GL_ARB_draw_buffers"
    "FramebuffersNamed.SizeAndViewport"
    "FramebuffersNamed.BindForOneCall\;${draws}"
    "FramebuffersClassic.BindForOneCall\;${no_dsa}\;${draws}"
    "FramebuffersNamed.Blits\;${draws}"
    "FramebuffersClassic.Blits\;${no_dsa}\;${draws}"
    "Framebuffers.Texts"
    "Framebuffers.Destruction"
    "FramebuffersClassic.RecordLimit\;${no_dsa}"
    COMPATIBILITY
    "TexturingState.LegacyMode"
)
orv_gl_scenarios(orv_gl_framebuffers_tests
    PLAIN
    "RenderTargetFormats.Encodings"
    "RenderTargetFormats.Errors"
    CORE
    "RenderTargets.OutputFormats"
    "RenderTargets.SingleSampled"
    "RenderTargetsClassic.SingleSampled\;${no_dsa}"
    "RenderTargets.Multisampled"
    "RenderTargets.FailedConstruction"
    "RenderTargets.WithoutTextureFloat\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_texture_float"
    "RenderTargets.Blits\;${draws}"
    "RenderTargetsClassic.Blits\;${no_dsa}\;${draws}"
)

# The resource manager over fake resources (no display).
include(${dir}/manager/tests.cmake)
