# A program writing through the console streams, run in pipes: its output,
# its error output, its exit code and its reading of standard input.
add_executable(orv_console_probe ${PROJECT_SOURCE_DIR}/tests/io/probe/console_probe_static.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/io/probe/console_probe.cpp)
target_link_libraries(orv_console_probe PRIVATE orv_io)

add_test(NAME io.console.pipe_output
         COMMAND sh -c "out=$(\"$0\" 2>/dev/null); code=$?; test \"$code\" = 7 && test \"$out\" = \"$(printf 'static\\nhello 42')\""
                 $<TARGET_FILE:orv_console_probe>)
add_test(NAME io.console.pipe_error
         COMMAND sh -c "err=$(\"$0\" 2>&1 >/dev/null); test \"$err\" = 'to error'"
                 $<TARGET_FILE:orv_console_probe>)
add_test(NAME io.console.pipe_cat
         COMMAND sh -c "out=$(printf 'ab\\r\\n\\ncd' | \"$0\" cat) && test \"$out\" = \"$(printf 'static\\n1:ab\\r\\n2:\\n3:cd')\""
                 $<TARGET_FILE:orv_console_probe>)
add_test(NAME io.console.closed_input
         COMMAND sh -c "out=$(\"$0\" cat </dev/null) && test \"$out\" = static"
                 $<TARGET_FILE:orv_console_probe>)
set_tests_properties(io.console.pipe_output io.console.pipe_error io.console.pipe_cat
                     io.console.closed_input PROPERTIES LABELS io)

# GCC 12 at -O3 speculatively inlines the test streams' reading into a plain
# File (the call goes through a virtual function) and then warns that the
# speculated object is too small; that path never runs.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_source_files_properties(${dir}/file_test.cpp PROPERTIES COMPILE_OPTIONS -Wno-array-bounds)
endif()
