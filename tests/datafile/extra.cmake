# The pack writer of tools/mkpack, and the packs it makes read back, when the
# tools are part of the build.
if(TARGET mkpack)
    target_sources(orv_datafile_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/datafile/mkpack/mkpack_test.cpp)
    target_link_libraries(orv_datafile_tests PRIVATE orv_pack_writer)
    target_compile_definitions(orv_datafile_tests PRIVATE ORV_MKPACK="$<TARGET_FILE:mkpack>")
    add_dependencies(orv_datafile_tests mkpack)
endif()
