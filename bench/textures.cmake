orv_bench(textures orv_gl)
