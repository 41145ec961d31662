# The program builder's features and graph, over the made-up driver of
# tests/gl: its answers need no display. The shading-language version is
# read once per process, so the legacy scenario is a process of its own.
file(GLOB builder_srcs CONFIGURE_DEPENDS ${dir}/builder/*.cpp)
orv_gl_test_program(orv_gl_builder_tests ${builder_srcs}
                    ${PROJECT_SOURCE_DIR}/tests/gl/fake_driver/fake_driver.cpp)
target_link_libraries(orv_gl_builder_tests PRIVATE orv_gl_programs)
target_link_options(orv_gl_builder_tests PRIVATE -Wl,--wrap=glGetString,--wrap=glXGetProcAddress)
orv_gl_scenarios(orv_gl_builder_tests PLAIN
    "Builder.*\;ORV_FAKE_GLSL_VERSION=1.30"
    "BuilderLegacy.*\;ORV_FAKE_GLSL_VERSION=1.20"
)

# Shaders, programs and shaders from compiled dialect sources, on real
# contexts under Xvfb. Reflection and binding points are read back from the
# driver; the binding-point limit is lowered only where a test says so.
file(GLOB linking_srcs CONFIGURE_DEPENDS ${dir}/linking/*.cpp)
orv_gl_test_program(orv_gl_linking_tests ${linking_srcs})
# The harness again after the programs and the compiler: its wrappers must
# follow orv_gl.
target_link_libraries(orv_gl_linking_tests PRIVATE orv_gl_programs orv_gl_compiler orv_gl
                      orv_gl_harness)
orv_gl_scenarios(orv_gl_linking_tests
    CORE
    "Shaders.CompileErrorCarriesTheLog"
    "Shaders.GeometryWithoutTheExtension\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_geometry_shader4"
    "Programs.AttachAndDetach"
    "Programs.LinkErrors"
    "Programs.FailedConstructorsReleaseEverything"
    "Programs.UniformRecords"
    "Programs.BlockLayout"
    "Programs.MembersOfSeveralBlocks"
    "Programs.AtomicCounterBesideOneBlock"
    "Programs.WithoutUniforms"
    "Programs.CollidingBlocksTakeTheNextPoint"
    "Programs.NoBindingPointLeft"
    "Programs.BindOnlyChanges"
    "Programs.AttributeBindings"
    "AddShaders.BeforeCompile"
    "AddShaders.VertexAndFragment"
    "AddShaders.FailingStageIsDeleted"
    COMPATIBILITY
    "ProgramsLegacy.BuiltInVariables"
    "AddShadersLegacy.ForcedOneTwenty\;ORVGL_FORCE_GLSL_VERSION=1.20\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_explicit_attrib_location"
    "AddShadersLegacy.FragmentDataLocations\;ORVGL_FORCE_GLSL_VERSION=1.50\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_explicit_attrib_location"
    "AddShadersLegacy.FragmentDataLocationsWithoutGpuShader4\;ORVGL_FORCE_GLSL_VERSION=1.50\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_explicit_attrib_location GL_EXT_gpu_shader4"
)

# Uniform values and blocks: what they store needs no context; uploads,
# buffers and bindings are read back from the driver.
file(GLOB uniforms_srcs CONFIGURE_DEPENDS ${dir}/uniforms/*.cpp)
orv_gl_test_program(orv_gl_uniforms_tests ${uniforms_srcs} ${PROJECT_SOURCE_DIR}/tests/gl/buffers/buffer_testing.cpp)
target_link_libraries(orv_gl_uniforms_tests PRIVATE orv_gl_programs orv_gl_compiler orv_gl orv_gl_harness)
orv_gl_scenarios(orv_gl_uniforms_tests
    PLAIN
    "UniformStore.*"
    CORE
    "Uniforms.UploadsReadBack"
    "Uniforms.EdgeLocationsAndCounts"
    "UniformBlocks.AttachChangesOnlyItsBytes"
    "UniformBlocks.ApplyUploadsOnlyWhenChanged"
    "UniformBlocks.MovesWhenAnEarlierObjectGrows"
    "UniformBlocks.MovedToAnotherBufferUploadsThere"
    "UniformBlocks.DefaultBlockAppliesInLocationOrder"
    "UniformBlocks.ErrorsLeaveTheBlockAsItWas"
    "UniformBlocks.ValuesStayInsideTheImage"
    "UniformBlocksBound.ApplyUploadsOnlyWhenChanged\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access"
    "UniformBlocksWithoutBuffers.RequireTheExtensionFirst\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_uniform_buffer_object"
)

# Programs from dialect sources, built-in modules and program files.
file(GLOB sources_srcs CONFIGURE_DEPENDS ${dir}/sources/*.cpp)
orv_gl_test_program(orv_gl_program_sources_tests ${sources_srcs})
target_link_libraries(orv_gl_program_sources_tests PRIVATE orv_gl_programs orv_gl_compiler orv_gl
                      orv_gl_harness)
orv_gl_scenarios(orv_gl_program_sources_tests
    CORE
    "ProgramSources.NamesAndTexts"
    "ProgramSources.RegisteredModules"
    "ProgramSources.FailuresReleaseEverything"
    "ProgramSources.FromFeatures"
    "ProgramFiles.PlainShaders"
    "ProgramFiles.Standard"
    "ProgramFiles.FailingShaderCarriesTheLog"
)

# Standard programs written by the builder, compiled and linked on real
# contexts, their texts checked by glslangValidator. Every feature
# combination runs in each scenario, in two processes. These make no draws,
# and the driver's compiler allocates on every call: the slow unwinder the
# other scenarios take for leak reports would make them ten times slower,
# while the fast one still finds the driver's library as the allocation's
# caller.
file(GLOB standard_srcs CONFIGURE_DEPENDS ${dir}/standard/*.cpp)
orv_gl_test_program(orv_gl_standard_tests ${standard_srcs})
target_link_libraries(orv_gl_standard_tests PRIVATE orv_gl_programs orv_gl orv_gl_harness)
set(leaks "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/gl/lsan.supp")
set(mesa32 "${leaks}\;MESA_GL_VERSION_OVERRIDE=3.2\;MESA_GLSL_VERSION_OVERRIDE=150")
set(plain_uniforms "${leaks}\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_uniform_buffer_object")
set(legacy "${leaks}\;ORVGL_FORCE_GLSL_VERSION=1.20")
orv_gl_scenarios(orv_gl_standard_tests
    CORE
    "StandardCore.LitSpecularTextureText\;${leaks}"
    "StandardCore.Texts\;${leaks}"
    "StandardCore.NamesAfterLink\;${leaks}"
    "StandardCore.CustomDefinitions\;${leaks}"
    "StandardCore.CompileErrors\;${leaks}"
    "StandardCore.LinksWithGeometry\;${leaks}"
    "StandardCore32.LinksWithGeometry\;${mesa32}"
    "StandardPlainUniforms.TextureText\;${plain_uniforms}"
    "StandardCore.OneLightOnePlane\;${leaks}"
    "StandardCore.ThreeLightsTwoPlanes\;${leaks}"
    "StandardCore32.OneLightOnePlane\;${mesa32}"
    "StandardCore32.ThreeLightsTwoPlanes\;${mesa32}"
    "StandardPlainUniforms.OneLightOnePlane\;${plain_uniforms}"
    "StandardPlainUniforms.ThreeLightsTwoPlanes\;${plain_uniforms}"
    COMPATIBILITY
    "StandardLegacy.Texts\;${legacy}"
    # It draws: llvmpipe's code generation leaves allocations that no
    # unwinder can attribute.
    "StandardLegacy.ClipVertexMeetsFixedFunctionPlanes\;${legacy}\;LSAN_OPTIONS=detect_leaks=0"
    "StandardLegacy.OneLightOnePlane\;${legacy}"
    "StandardLegacy.ThreeLightsTwoPlanes\;${legacy}"
)

# Program data: values, names and the loader need no context; applying is
# checked by call counts and read-backs on real contexts, and by a picture
# of a standard program fed only through program data, in each scenario.
file(GLOB data_srcs CONFIGURE_DEPENDS ${dir}/data/*.cpp)
orv_gl_test_program(orv_gl_program_data_tests ${data_srcs})
target_link_libraries(orv_gl_program_data_tests PRIVATE orv_gl_programs orv_gl_compiler orv_gl orv_gl_harness)
orv_gl_scenarios(orv_gl_program_data_tests
    PLAIN
    "ProgramDataValues.*"
    "ProgramDataLoader.*"
    CORE
    "ProgramDataApply.DefaultBlockUploadsOnEveryApply"
    "ProgramDataApply.ChangesWaitForAProgramThatUsesThem"
    "ProgramDataApply.EqualLayoutsShareABlock"
    "ProgramDataApply.UnchangedSetsUploadOnlyTheDefaultBlock"
    "ProgramDataApply.SlotsFromThirtyTwoUp"
    "ProgramDataApply.RemovedValuesAreNeverUploadedAgain"
    "ProgramDataApply.TiedSetsTakeOnlyTheProgramsNames"
    "ProgramDataBound.*\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access"
    # It draws: llvmpipe's code generation leaves allocations that no
    # unwinder can attribute.
    "ProgramDataPicture.LitTexturedQuad\;LSAN_OPTIONS=detect_leaks=0"
    "ProgramDataPictureWithoutBlocks.LitTexturedQuad\;LSAN_OPTIONS=detect_leaks=0\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_uniform_buffer_object"
    "ProgramDataPictureBound.LitTexturedQuad\;LSAN_OPTIONS=detect_leaks=0\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_direct_state_access"
    "ProgramDataPlainUniforms.*\;ORVGL_DISABLE_EXTENSIONS=GL_ARB_uniform_buffer_object"
)
