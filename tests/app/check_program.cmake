# Runs one program and compares its exit code, standard output and error
# output exactly with what a case expects.
#   -DPROGRAM=path -DARGS=a|b|c -DCODE=n -DEXPECTED=dir/case [-DBAD_ARG=ON]
# dir/case.out and dir/case.err hold the expected texts; a missing file
# stands for no output. The argument <empty> is passed as an empty one;
# BAD_ARG appends one that is not UTF-8. Arguments hold no single quote.
string(REPLACE "|" ";" args "${ARGS}")
if(BAD_ARG)
    string(ASCII 128 bad)
    list(APPEND args "x${bad}")
endif()
# Through the shell, since a CMake list cannot carry an empty argument.
set(line "exec '${PROGRAM}'")
foreach(arg IN LISTS args)
    if(arg STREQUAL "<empty>")
        set(arg "")
    endif()
    string(APPEND line " '${arg}'")
endforeach()
execute_process(COMMAND sh -c "${line}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failed "")
if(NOT code STREQUAL CODE)
    string(APPEND failed "exit code ${code}, expected ${CODE}\n")
endif()
foreach(stream out err)
    set(expected "")
    if(EXISTS "${EXPECTED}.${stream}")
        file(READ "${EXPECTED}.${stream}" expected)
    endif()
    if(NOT "${${stream}}" STREQUAL "${expected}")
        string(APPEND failed "std${stream}:\n[${${stream}}]\nexpected:\n[${expected}]\n")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "${failed}")
endif()
