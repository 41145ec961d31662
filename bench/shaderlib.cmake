orv_bench(shaderlib orv_gl_programs orv_gl_compiler)
# The program texts the render tests build from the modules.
target_include_directories(bench_shaderlib PRIVATE ${PROJECT_SOURCE_DIR}/tests/render)
