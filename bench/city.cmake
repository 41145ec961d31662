orv_bench(city orv_demo)
# The production's data folder.
target_compile_definitions(bench_city PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
