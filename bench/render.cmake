orv_bench(render orv_gl_render)
# The tests' counting operator new.
target_sources(bench_render PRIVATE ${PROJECT_SOURCE_DIR}/tests/scene/allocation_count.cpp)
