orv_bench(render orv_gl_render)
target_sources(bench_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/allocation_count.cpp)
