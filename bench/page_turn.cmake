# The next page after the voice's end report, on a 6 MB and a 100 MB book.
chtets_add_bench(page_turn_bench page_turn_bench.cpp
  LIBS chtets_bench_support chtets_reading chtets_storage)
