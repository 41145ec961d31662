# Tests that need a context; see orv_topic_gl_tests in tests/gl/extra.cmake.
orv_topic_gl_tests(demo ${dir})
# The soundtrack's generator and the MP3 the build makes of it; no display.
include(${dir}/music.cmake)
# quendrix run from the run folder (quendrix.pl), a case a test. Each
# holds the lock of the city's 1 GiB shadow map, which the demo builds.
# The driver's allocations kept to the exit would read as leaks, and only
# the slow unwinder, far too slow for whole runs, tells them apart.
if(TARGET quendrix)
    find_program(PERL perl REQUIRED)
    foreach(case help missing_data damaged_data record names seek_end escape)
        add_test(NAME quendrix.${case}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                         ${PERL} ${dir}/quendrix.pl ${ORV_RUN_DIR} ${case})
        set_tests_properties(quendrix.${case} PROPERTIES
            LABELS "demo;display" RESOURCE_LOCK city_shadow_map TIMEOUT 600
            ENVIRONMENT LSAN_OPTIONS=detect_leaks=0)
    endforeach()

    # The whole run end to end (label demo_e2e, which CI runs in the
    # optimised tree): the same frames again and from the pack alone, a
    # recording made into an MP4, and (the heavy ones, whole-timeline and
    # 640×360 city frames, never under the sanitizers) the full run and the
    # frame checks of tests/demo/data/spots.txt. Windows are seconds+frames
    # at 10 frames per second: one in the room, and without the sanitizers
    # one in the city.
    set(e2e_windows 20+4)
    set(e2e_cases same_frames)
    if(NOT ORV_SANITIZE)
        list(APPEND e2e_windows 170+3)
        list(APPEND e2e_cases full_run)
    endif()
    find_program(FFMPEG ffmpeg)
    find_program(FFPROBE ffprobe)
    if(FFMPEG AND FFPROBE)
        list(APPEND e2e_cases mp4)
    endif()
    set(same_frames_arguments ${e2e_windows})
    set(full_run_arguments ${ORV_RUN_BEATS})
    set(mp4_arguments)
    foreach(case ${e2e_cases})
        add_test(NAME quendrix.${case}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                         ${PERL} ${dir}/quendrix.pl ${ORV_RUN_DIR} ${case} ${${case}_arguments})
        set_tests_properties(quendrix.${case} PROPERTIES
            LABELS "display;demo_e2e" RESOURCE_LOCK city_shadow_map TIMEOUT 1500
            ENVIRONMENT LSAN_OPTIONS=detect_leaks=0)
    endforeach()
    if(NOT ORV_SANITIZE)
        add_test(NAME quendrix.spots
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                         ${PERL} ${dir}/spots.pl ${ORV_RUN_DIR} ${dir}/data/spots.txt)
        set_tests_properties(quendrix.spots PROPERTIES
            LABELS "display;demo_e2e" RESOURCE_LOCK city_shadow_map TIMEOUT 1500)
    endif()
endif()
