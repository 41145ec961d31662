orv_bench(regex orv_strings)
