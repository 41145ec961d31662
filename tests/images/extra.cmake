# A program that uses Image alone: the built-in loaders must be linked and
# registered without the program naming them.
add_executable(orv_images_registry_only ${PROJECT_SOURCE_DIR}/tests/images/link/registry_only.cpp)
target_link_libraries(orv_images_registry_only PRIVATE orv_images)
target_compile_definitions(orv_images_registry_only PRIVATE ORV_TESTDATA_DIR="${ORV_TESTDATA_DIR}")
add_test(NAME images.registry_only COMMAND orv_images_registry_only)
set_tests_properties(images.registry_only PROPERTIES LABELS images)
