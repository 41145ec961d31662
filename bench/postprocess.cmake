orv_bench(postprocess orv_gl_render)
