# The city over the production's data folder, on a core context (its tile
# shaders read "instance_transform", which needs GLSL 1.50). Scenarios that
# draw look for no leaks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "CityScene.ArraysHoldTheLayoutsTiles"
    "CityScene.NeonTextsAndSigns"
    "CityScene.MissingItemsStopConstruction"
    "CityScene.EachArrayIsOneInstancedDraw\;LSAN_OPTIONS=detect_leaks=0"
    "CityScene.FromAboveEveryPieceIsInPlace\;LSAN_OPTIONS=detect_leaks=0"
    "CityScene.TextsStandOnRoofsAndWalls\;LSAN_OPTIONS=detect_leaks=0"
)
# The tile and letter meshes and objects in data/ are what their generator
# writes: 18 tiles and 29 letters, a mesh and an object each.
add_test(NAME demo.city_content
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/generated_content.sh ${PROJECT_SOURCE_DIR}
                 city_content.pl 94)
set_tests_properties(demo.city_content PROPERTIES LABELS demo)
