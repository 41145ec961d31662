orv_bench(format orv_strings)
