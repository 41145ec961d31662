# The mkmesh tool, run by the tests and its meshes loaded back on a core
# context.
if(NOT TARGET mkmesh)
    return()
endif()
target_compile_definitions(orv_demo_gl_tests PRIVATE ORV_MKMESH="$<TARGET_FILE:mkmesh>")
add_dependencies(orv_demo_gl_tests mkmesh)
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "MkMesh.ShapesLoadWithTheirCountsExtentsAndNormals"
    "MkMesh.BoxFacesPointAlongTheSixAxes"
    "MkMesh.ObjectNamesTheMeshAndTechnique"
    "MkMesh.SameArgumentsGiveTheSameBytes"
    "MkMesh.BadArgumentsExitWithTheUsage"
)
