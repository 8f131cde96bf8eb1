# The reading clock's tick: its cost, its allocations and its file opens.
chtets_add_bench(reading_bench reading_bench.cpp LIBS chtets_reading)
target_link_libraries(reading_bench PRIVATE ${CMAKE_DL_LIBS})
