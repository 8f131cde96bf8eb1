# The reader and chtets-voice beside the real Orca, on a desktop of the
# test's own; the same script without Orca, for comparison.
chtets_add_test(orca_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/orca_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orca_desk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_storage chtets_core chtets_test_support
  LABELS orca)
add_dependencies(orca_x11_test chtets chtets-voice)
