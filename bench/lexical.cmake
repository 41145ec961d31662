orv_bench(lexical orv_strings)
