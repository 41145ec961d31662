# Radiosity probes frame by frame; the pictures draw, so they look for no
# leaks (see tests/gl/extra.cmake).
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "RadiosityFrame.ScheduleOfNineProbes\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.NoPoints\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.OncePerFrame\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.StateAfterSetup\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.CaptureObjects\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.ProbeDataInThePasses\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.ProbesOfARoom\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.TwoProbesKeptOverFramesWithoutCapture\;LSAN_OPTIONS=detect_leaks=0"
    "RadiosityFrame.DataShadersLink"
)
