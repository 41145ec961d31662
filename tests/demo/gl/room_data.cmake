# The monitor room in data/ on a core context (its shaders sample a
# cube-map array, which needs GLSL 4.00).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RoomData.SceneNamesEveryObjectWithWhatItNeeds\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.LevelOneIsSmallForTheProbes\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.ProbesLieInsideTheRoom\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.PipelinesDrawTheSceneSlot\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.CamerasAndAnimationsLoad\;LSAN_OPTIONS=detect_leaks=0"
)
