add_library(chtets_bench_support STATIC book.cpp ratio_reporter.cpp)
target_include_directories(chtets_bench_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(chtets_bench_support PUBLIC chtets_base benchmark::benchmark)

chtets_add_bench(core_bench core_bench.cpp
  LIBS chtets_bench_support chtets_core chtets_speech chtets_storage)

chtets_add_bench(memory_bench memory_bench.cpp
  LIBS chtets_bench_support chtets_core chtets_storage)

# Moving through a book: the chapter finder beside loading, a sentence step.
chtets_add_bench(navigation_bench navigation_bench.cpp LIBS chtets_bench_support chtets_reading)

# Loading in a fresh process beside a fresh process that reads the file.
chtets_add_bench(core_bench_process core_bench_process.cpp
  LIBS chtets_bench_support chtets_core chtets_storage)
