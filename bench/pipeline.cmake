orv_bench(pipeline orv_gl_render)
# The scene files of the end-to-end picture test.
target_compile_definitions(bench_pipeline PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
