# The citydump tool run in a shell with its outputs compared; no display.
if(TARGET citydump)
    add_test(NAME demo.citydump
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/demo/citydump.sh $<TARGET_FILE:citydump>)
    set_tests_properties(demo.citydump PROPERTIES LABELS demo)
endif()
