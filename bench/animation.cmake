orv_bench(animation orv_gl_render)
