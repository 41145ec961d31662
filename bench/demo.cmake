orv_bench(demo orv_demo)
# The production as the program plays it, from the run folder.
target_compile_definitions(bench_demo PRIVATE ORV_RUN_DIR="${ORV_RUN_DIR}")
add_dependencies(bench_demo quendrix_run)
