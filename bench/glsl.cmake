orv_bench(glsl orv_gl_compiler)
# The dialect fixtures of the compiler's tests, read where they are.
target_include_directories(bench_glsl PRIVATE ${PROJECT_SOURCE_DIR}/tests/glsl)
# And the programs made from the built-in shader modules.
target_include_directories(bench_glsl PRIVATE ${PROJECT_SOURCE_DIR}/tests/render)
target_compile_definitions(bench_glsl PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
