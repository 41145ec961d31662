# GCC 12 at -O2 follows the keep-flag paths of RefPtr's count word through
# inlined destructors and reports a use after free that cannot happen; the
# sanitizer build runs these tests clean.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_source_files_properties(${dir}/ref_ptr_test.cpp PROPERTIES COMPILE_OPTIONS -Wno-use-after-free)
endif()
