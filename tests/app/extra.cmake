# Programs whose exit code and console output are checked whole. Each is
# nothing but its application class (or, for entry, its own main).
foreach(program scenarios no_class)
    add_executable(orv_app_${program} ${dir}/programs/${program}.cpp)
    target_link_libraries(orv_app_${program} PRIVATE orv_app orv_app_main)
endforeach()
add_executable(orv_app_entry ${dir}/programs/entry.cpp)
target_link_libraries(orv_app_entry PRIVATE orv_app)

# app_program(<case> <program> <exit code> [BAD_ARG] [ARGS ...]): the
# expected texts are expected/<case>.out and expected/<case>.err.
function(app_program case program code)
    cmake_parse_arguments(P "BAD_ARG" "" "ARGS" ${ARGN})
    list(JOIN P_ARGS "|" args)
    add_test(NAME app.${case}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orv_app_${program}>
                     -DARGS=${args} -DCODE=${code} -DBAD_ARG=${P_BAD_ARG}
                     -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/app/expected/${case}
                     -P ${PROJECT_SOURCE_DIR}/tests/app/check_program.cmake)
    set_tests_properties(app.${case} PROPERTIES LABELS app)
endfunction()

app_program(no_class no_class 126)
app_program(plain scenarios 0)
app_program(usage scenarios 1 ARGS usage)
app_program(boom scenarios 124 ARGS boom)
app_program(usage_in_main scenarios 124 ARGS usage-in-main)
app_program(exit_in_tick scenarios 5 ARGS exit-in-tick)
app_program(exit_in_constructor scenarios 4 ARGS exit-in-constructor)
app_program(reporter_true scenarios 124 ARGS reporter-true)
app_program(reporter_false scenarios 124 ARGS reporter-false)
app_program(reporter_in_failed_constructor scenarios 124 ARGS reporter-in-failed-constructor)
app_program(second_instance scenarios 124 ARGS second-instance)
app_program(signal scenarios 9 ARGS signal)
app_program(options scenarios 0 ARGS options -n 5 extra)
app_program(options_help scenarios 1 ARGS options -n 5 --help)
app_program(options_error scenarios 1 ARGS options --bogus --help)
app_program(entry entry 0 ARGS a <empty> "ü b")
app_program(entry_bad entry 2 BAD_ARG ARGS a)
app_program(prepare entry 0 ARGS prepare x)
