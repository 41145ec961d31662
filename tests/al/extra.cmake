# Programs that open OpenAL devices. openal-soft's configuration comes from
# the environment, so each output scenario is its own process: the null
# output (mixes and discards) for everything, and a driver list naming no
# real driver for the NoOutput cases.
file(GLOB al_device_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/al/device/*.cpp)
add_executable(orv_al_device_tests ${al_device_sources})
target_link_libraries(orv_al_device_tests PRIVATE orv_al GTest::gtest GTest::gtest_main)
target_include_directories(orv_al_device_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/al)
target_compile_definitions(orv_al_device_tests PRIVATE ORV_TESTDATA_DIR="${ORV_TESTDATA_DIR}")

gtest_discover_tests(orv_al_device_tests DISCOVERY_MODE PRE_TEST
                     TEST_FILTER "-NoOutput.*:WaveOutput.*"
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     PROPERTIES LABELS al ENVIRONMENT "ALSOFT_DRIVERS=null")
add_test(NAME al.no_output COMMAND orv_al_device_tests --gtest_filter=NoOutput.*)
set_tests_properties(al.no_output PROPERTIES LABELS al ENVIRONMENT "ALSOFT_DRIVERS=no-such-driver")

# openal-soft writing what it plays to a WAV file, measured by the test.
set(al_wave_file ${CMAKE_CURRENT_BINARY_DIR}/al_wave_output.wav)
set(al_wave_conf ${CMAKE_CURRENT_BINARY_DIR}/al_wave_output.conf)
file(WRITE ${al_wave_conf} "drivers = wave\nchannels = mono\nsample-type = int16\n\n[wave]\nfile = ${al_wave_file}\n")
add_test(NAME al.wave_output COMMAND orv_al_device_tests --gtest_filter=WaveOutput.*)
set_tests_properties(al.wave_output PROPERTIES LABELS al
                     ENVIRONMENT "ALSOFT_CONF=${al_wave_conf};ORV_WAVE_FILE=${al_wave_file}")
