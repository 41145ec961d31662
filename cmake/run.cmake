# The run folder <build>/run/, from which the tests, the benchmarks and
# scripts/demo play the production: the program "quendrix", data/ (the
# committed data/ and what the build makes: the UI font and the soundtrack
# "quendrixtheme-22.mp3") and "quendrix.ovp", that data/ packed by mkpack
# with each member under its bare name. The target quendrix_run (part of
# "all") builds all of it and nothing else, each piece only when out of
# date.

set(ORV_RUN_DIR ${CMAKE_BINARY_DIR}/run)
set(run_data ${ORV_RUN_DIR}/data)

# data/: one copy per committed file, so that an edit copies that file only.
file(GLOB committed_data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set(run_data_files)
foreach(file ${committed_data})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${run_data}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${run_data}/${name}
        DEPENDS ${file}
        VERBATIM)
    list(APPEND run_data_files ${run_data}/${name})
endforeach()

orv_make_ui_font(quendrix_ui_font ${run_data})
list(APPEND run_data_files ${run_data}/pallimo.font ${run_data}/pallimo.png)

# The soundtrack as long as quendrix.seq, its city part with the second act
# (the full run's test holds the timeline to ORV_RUN_BEATS).
set(ORV_RUN_BEATS 352)
orv_make_music(quendrix_music ${run_data}/quendrixtheme-22.mp3 BEATS ${ORV_RUN_BEATS} CITY 288)
list(APPEND run_data_files ${run_data}/quendrixtheme-22.mp3)

# Members as NAME=FILE, so that no "=" in the build's path is taken for a
# name.
set(pack_members)
foreach(file ${run_data_files})
    get_filename_component(name ${file} NAME)
    list(APPEND pack_members "${name}=${file}")
endforeach()
add_custom_command(OUTPUT ${ORV_RUN_DIR}/quendrix.ovp
    COMMAND mkpack ${ORV_RUN_DIR}/quendrix.ovp ${pack_members}
    DEPENDS mkpack ${run_data_files}
    COMMENT "Packing the run folder's data into quendrix.ovp"
    VERBATIM)
add_custom_target(quendrix_run ALL DEPENDS ${ORV_RUN_DIR}/quendrix.ovp)
add_dependencies(quendrix_run quendrix_ui_font quendrix_music)
if(TARGET quendrix)
    set_target_properties(quendrix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORV_RUN_DIR})
    add_dependencies(quendrix_run quendrix)
endif()
