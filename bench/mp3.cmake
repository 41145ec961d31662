orv_bench(mp3 orv_al)
