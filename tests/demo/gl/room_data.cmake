# The stand-in monitor room in data/ on a core context (its shaders sample a
# cube-map array, which needs GLSL 4.00).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RoomData.SceneNamesEveryObjectWithWhatItNeeds\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.RoomShaderTakesTheRadiosityUniforms\;LSAN_OPTIONS=detect_leaks=0"
    "RoomData.CameraLooksAtTheFirstMonitor\;LSAN_OPTIONS=detect_leaks=0"
)
