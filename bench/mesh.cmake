orv_bench(mesh orv_gl_render)
