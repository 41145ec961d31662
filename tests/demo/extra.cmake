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
    foreach(case help missing_data record names seek_end escape)
        add_test(NAME quendrix.${case}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                         ${PERL} ${dir}/quendrix.pl ${ORV_RUN_DIR} ${case})
        set_tests_properties(quendrix.${case} PROPERTIES
            LABELS "demo;display" RESOURCE_LOCK city_shadow_map TIMEOUT 600
            ENVIRONMENT LSAN_OPTIONS=detect_leaks=0)
    endforeach()
endif()
