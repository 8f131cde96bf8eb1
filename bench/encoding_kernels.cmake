# The conversions to CP1251 alone, at each vector level, beside a copy.
chtets_add_bench(encoding_kernels_bench encoding_kernels_bench.cpp LIBS chtets_bench_support)
