# The reader's CPU time while it reads through the link, beside a bare Qt
# program with a 50 ms timer under the same X server (build/bench/reading_cpu_bench).
add_executable(bare_timer_program ${CMAKE_CURRENT_LIST_DIR}/bare_timer_program.cpp)
set_target_properties(bare_timer_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(bare_timer_program PRIVATE Qt6::Widgets)
if(TARGET chtets_test_support)
  chtets_add_bench(reading_cpu_bench ${CMAKE_CURRENT_LIST_DIR}/reading_cpu_bench.cpp
    LIBS chtets_core chtets_storage chtets_test_support)
  target_compile_definitions(reading_cpu_bench PRIVATE
    CHTETS_BIN_DIR="${CHTETS_BIN_DIR}" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    CHTETS_BARE_TIMER_PROGRAM="$<TARGET_FILE:bare_timer_program>")
  add_dependencies(reading_cpu_bench chtets chtets-voice bare_timer_program)
endif()
