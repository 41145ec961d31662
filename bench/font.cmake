orv_bench(font orv_gl_render)
