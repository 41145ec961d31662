orv_bench(datafile orv_datafile)
