# The stand-in monitor room in data/ is what its generator writes with the
# built mkmesh; no display.
if(TARGET mkmesh)
    add_test(NAME demo.room_placeholders
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/room_placeholders.sh ${PROJECT_SOURCE_DIR}
                     $<TARGET_FILE:mkmesh>)
    set_tests_properties(demo.room_placeholders PROPERTIES LABELS demo)
endif()
