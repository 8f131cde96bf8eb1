# The soak of the real reader and voice (scripts/soak.sh); it needs the
# programs and the tests' X server and process helpers.
if(TARGET chtets_test_support)
  add_executable(soak ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
  set_target_properties(soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_definitions(soak PRIVATE CHTETS_BIN_DIR="${CHTETS_BIN_DIR}")
  target_link_libraries(soak PRIVATE chtets_bench_support chtets_core chtets_storage
    chtets_test_support)
  add_dependencies(soak chtets chtets-voice)
endif()

# SIGKILL at random moments while the reader's saves run (build/bench/kill_saves).
add_executable(kill_saves ${CMAKE_CURRENT_LIST_DIR}/kill_saves.cpp)
set_target_properties(kill_saves PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(kill_saves PRIVATE chtets_core chtets_storage)
