# The demo host: time steps, seeking, things and stages; its music through
# openal-soft's null output, and through its wave-file output for what was
# heard (one configuration and file per scenario). Every frame clears and
# swaps the window, so the scenarios look for no leaks but one, which keeps
# the driver loaded and checks that a demo destroyed while playing frees
# everything.
set(demo_quiet "LSAN_OPTIONS=detect_leaks=0")
set(demo_null "ALSOFT_DRIVERS=null")
foreach(heard FromTheSeekPosition FromTheStart)
    set(demo_wave_${heard} ${CMAKE_CURRENT_BINARY_DIR}/demo_music_${heard}.wav)
    set(demo_conf_${heard} ${CMAKE_CURRENT_BINARY_DIR}/demo_music_${heard}.conf)
    file(WRITE ${demo_conf_${heard}}
         "drivers = wave\nchannels = mono\nsample-type = int16\n\n[wave]\nfile = ${demo_wave_${heard}}\n")
endforeach()
orv_gl_scenarios(orv_demoscene_gl_tests LABEL demoscene
    CORE
    "DemoHost.FixedFrameRate\;${demo_quiet}"
    "DemoHost.WallClockSteps\;${demo_quiet}"
    "DemoHost.FrameRatesRefused\;${demo_quiet}"
    "DemoHost.SeekConvertsAtTheTempo\;${demo_quiet}"
    "DemoHost.Things\;${demo_quiet}"
    "DemoHost.FinishesWithTheSequencer\;${demo_quiet}"
    "DemoMusic.NothingBeforeItIsEnabled\;${demo_null}\;${demo_quiet}"
    "DemoMusic.PlayByName\;${demo_null}\;${demo_quiet}"
    "DemoMusic.DestroyedWhilePlaying\;${demo_null}\;LSAN_OPTIONS=detect_leaks=1"
    "DemoMusicHeard.FromTheSeekPosition\;ALSOFT_CONF=${demo_conf_FromTheSeekPosition}\;ORV_WAVE_FILE=${demo_wave_FromTheSeekPosition}\;${demo_quiet}"
    "DemoMusicHeard.FromTheStart\;ALSOFT_CONF=${demo_conf_FromTheStart}\;ORV_WAVE_FILE=${demo_wave_FromTheStart}\;${demo_quiet}"
)
