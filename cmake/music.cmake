# The demo's soundtrack, made while building.
#
#   orv_make_music(<target> <output.mp3> BEATS <n> [CITY <beat>])
# writes <output.mp3>: tools/mkmusic's piece of <n> beats at 120 beats per
# minute (its city part from <beat>, default half way), 22050 Hz stereo, as
# an MP3 whose decoded samples line up with the beats (see
# make_music.cmake). <target> is a custom target (part of "all"); whatever
# reads the file adds a dependency on it. The WAV stays beside the build
# files of the calling folder as <target>.wav.

find_program(ORV_SOX sox)
find_program(ORV_LAME lame)
set(ORV_MAKE_MUSIC_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/make_music.cmake)

function(orv_make_music target output)
    cmake_parse_arguments(M "" "BEATS;CITY" "" ${ARGN})
    if(NOT M_BEATS)
        message(FATAL_ERROR "orv_make_music: BEATS missing")
    endif()
    if(NOT ORV_SOX OR NOT ORV_LAME)
        message(FATAL_ERROR "sox and lame are needed for the music (scripts/deps installs them)")
    endif()
    set(wav ${CMAKE_CURRENT_BINARY_DIR}/${target}.wav)
    set(city)
    if(M_CITY)
        set(city -DCITY=${M_CITY})
    endif()
    get_filename_component(output_dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output} ${wav}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND ${CMAKE_COMMAND} -DMKMUSIC=$<TARGET_FILE:mkmusic> -DSOX=${ORV_SOX}
                -DLAME=${ORV_LAME} -DBEATS=${M_BEATS} ${city} -DWAV=${wav}
                -DOUTPUT=${output} -P ${ORV_MAKE_MUSIC_SCRIPT}
        DEPENDS mkmusic ${ORV_MAKE_MUSIC_SCRIPT}
        COMMENT "Making the music ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
