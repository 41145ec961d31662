orv_bench(images orv_images)
