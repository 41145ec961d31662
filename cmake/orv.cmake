# One static library per module: src/<dir>/*.cpp becomes orv_<name>, which
# links only the modules named in DEPS, so a layering fault is a link error.
# DIR names one folder under src/ or several (layers that call each other
# share one library); the default is src/<name>. A module without sources
# yet is an interface target carrying its include path and dependencies.
function(orv_module name)
    cmake_parse_arguments(M "" "" "DIR;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT M_DIR)
        set(M_DIR ${name})
    endif()
    set(srcs)
    foreach(folder ${M_DIR})
        file(GLOB folder_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND srcs ${folder_srcs})
    endforeach()
    if(srcs)
        add_library(orv_${name} STATIC ${srcs})
        target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(orv_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    else()
        add_library(orv_${name} INTERFACE)
        target_include_directories(orv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(orv_${name} INTERFACE ${M_DEPS})
    endif()
endfunction()

# The shared conformance material sits beside the checkout (or beside the
# worktree folder that holds it).
set(ORV_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata")
if(NOT EXISTS ${ORV_TESTDATA_DIR} AND EXISTS "${PROJECT_SOURCE_DIR}/../../shared/testdata")
    set(ORV_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../../shared/testdata")
endif()
cmake_path(NORMAL_PATH ORV_TESTDATA_DIR)

# tests/<dir>/*.cpp become one GoogleTest program per module, labelled with
# the name; a module that needs more (helper programs, tests with their own
# environment) adds them in tests/<dir>/extra.cmake. LIB names the library
# tested when it is not orv_<name> (one library may have several test
# folders).
function(orv_module_tests name)
    cmake_parse_arguments(T "" "DIR;LIB" "DEPS" ${ARGN})
    if(NOT T_DIR)
        set(T_DIR ${name})
    endif()
    if(NOT T_LIB)
        set(T_LIB ${name})
    endif()
    set(dir ${PROJECT_SOURCE_DIR}/tests/${T_DIR})
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(srcs)
        add_executable(orv_${name}_tests ${srcs})
        target_link_libraries(orv_${name}_tests PRIVATE orv_${T_LIB} ${T_DEPS}
                              GTest::gtest GTest::gtest_main)
        target_compile_definitions(orv_${name}_tests PRIVATE
            ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            ORV_TESTDATA_DIR="${ORV_TESTDATA_DIR}")
        gtest_discover_tests(orv_${name}_tests DISCOVERY_MODE PRE_TEST
                             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                             PROPERTIES LABELS ${name})
    endif()
    if(EXISTS ${dir}/extra.cmake)
        include(${dir}/extra.cmake)
    endif()
endfunction()
