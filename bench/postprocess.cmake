orv_bench(postprocess orv_gl_render)
# The scene the occlusion picture draws.
target_include_directories(bench_postprocess PRIVATE ${PROJECT_SOURCE_DIR}/tests/render ${PROJECT_SOURCE_DIR}/tests/gl)
