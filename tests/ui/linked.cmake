# The real reader and chtets-voice linked: under Xvfb, and with no X server
# (offscreen, and on a Wayland compositor).
add_library(chtets_linked_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/linked_reader.cpp)
target_include_directories(chtets_linked_reader PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(chtets_linked_reader PUBLIC chtets_ui chtets_test_support)
chtets_add_test(reader_voice_link_test
  ${CMAKE_CURRENT_LIST_DIR}/reader_voice_link_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_linked_reader chtets_book_fixtures)
target_compile_definitions(reader_voice_link_test PRIVATE
  CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(reader_voice_link_test chtets chtets-voice)
# The same reading with the reader on Qt's wayland platform, under a weston of
# the test's own; its main starts the compositor before the application.
chtets_add_test(wayland_link_test
  ${CMAKE_CURRENT_LIST_DIR}/wayland_link_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_linked_reader)
target_compile_definitions(wayland_link_test PRIVATE
  CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(wayland_link_test chtets chtets-voice)
# The keys that move by sentence and chapter, heard from the real voice.
chtets_add_test(book_moves_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/book_moves_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_linked_reader)
target_compile_definitions(book_moves_x11_test PRIVATE CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(book_moves_x11_test chtets chtets-voice)
