orv_bench(render orv_gl_render)
