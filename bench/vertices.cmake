orv_bench(vertices orv_gl)
