# The monitor room in data/ is what its generator writes with the built
# mkmesh; no display.
if(TARGET mkmesh)
    add_test(NAME demo.room_content
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/generated_content.sh ${PROJECT_SOURCE_DIR}
                     room_content.pl +100 $<TARGET_FILE:mkmesh>)
    set_tests_properties(demo.room_content PROPERTIES LABELS demo)
endif()
