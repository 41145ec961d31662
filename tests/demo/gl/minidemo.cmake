# Mini demos: views and beats, errors, and "run_minidemo" in sequence files
# through a demo. Every scenario links programs; the ones that draw look for
# no leaks.
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "MiniDemoStage.ViewSizeAndBeat\;LSAN_OPTIONS=detect_leaks=0"
    "MiniDemoStage.ProductionTechniques\;LSAN_OPTIONS=detect_leaks=0"
    "MiniDemoStage.Errors\;LSAN_OPTIONS=detect_leaks=0"
    "MiniDemoRun.SequenceFiles\;LSAN_OPTIONS=detect_leaks=0"
)
