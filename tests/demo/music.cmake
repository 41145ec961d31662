# A short piece of music made as the run folder's is, checked by the tests:
# 50 beats (a part-bar at the end) with the city part from beat 24.
if(NOT TARGET mkmusic)
    return()
endif()
set(music_dir ${CMAKE_CURRENT_BINARY_DIR}/music)
set(music_beats 50)
set(music_city 24)
orv_make_music(orv_test_music ${music_dir}/quendrixtheme-22.mp3 BEATS ${music_beats} CITY ${music_city})

add_executable(orv_music_tests ${PROJECT_SOURCE_DIR}/tests/demo/music/music_test.cpp)
target_link_libraries(orv_music_tests PRIVATE orv_al GTest::gtest GTest::gtest_main)
target_compile_definitions(orv_music_tests PRIVATE
    ORV_MUSIC_MP3="${music_dir}/quendrixtheme-22.mp3"
    ORV_MUSIC_WAV="${CMAKE_CURRENT_BINARY_DIR}/orv_test_music.wav"
    ORV_MUSIC_BEATS=${music_beats} ORV_MUSIC_CITY=${music_city})
add_dependencies(orv_music_tests orv_test_music)
gtest_discover_tests(orv_music_tests DISCOVERY_MODE PRE_TEST
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                     PROPERTIES LABELS demo)

add_test(NAME demo.mkmusic
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/mkmusic.sh $<TARGET_FILE:mkmusic>)
add_test(NAME demo.music_rebuild
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/music_rebuild.sh
                 ${CMAKE_COMMAND} ${ORV_MAKE_MUSIC_SCRIPT} $<TARGET_FILE:mkmusic> ${ORV_SOX} ${ORV_LAME}
                 ${music_beats} ${music_city} ${music_dir}/quendrixtheme-22.mp3
                 ${CMAKE_CURRENT_BINARY_DIR}/orv_test_music.wav)
set_tests_properties(demo.mkmusic demo.music_rebuild PROPERTIES LABELS demo)
