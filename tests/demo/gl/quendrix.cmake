# The production's demo over the run folder's data; it builds the city's
# 1 GiB shadow map and compiles in the driver (see tests/gl/extra.cmake).
target_compile_definitions(orv_demo_gl_tests PRIVATE ORV_RUN_DIR="${ORV_RUN_DIR}")
orv_gl_scenarios(orv_demo_gl_tests LABEL demo
    CORE
    "QuendrixDemo.NamesKeywordsAndTheOpeningBlack\;LSAN_OPTIONS=detect_leaks=0"
)
set_tests_properties(QuendrixDemo.NamesKeywordsAndTheOpeningBlack PROPERTIES RESOURCE_LOCK city_shadow_map)
