orv_bench(float orv_strings)
