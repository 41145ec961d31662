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
    "ProgramFiles.PlainShaders"
    "ProgramFiles.FailingShaderCarriesTheLog"
)
