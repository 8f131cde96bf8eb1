# The reader's end of the link with chtets-voice, over a real local socket.
chtets_add_test(voice_link_qt_test
  ${CMAKE_CURRENT_LIST_DIR}/voice_link_qt_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_platform_qt chtets_test_support Qt6::Widgets)
