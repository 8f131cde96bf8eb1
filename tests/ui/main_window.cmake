# The main window under the offscreen platform, its platform layer, and the
# real reader under Xvfb.
chtets_add_test(main_window_test
  ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/caret_map_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_box_mark_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_ui chtets_test_support Qt6::Test)
chtets_add_test(platform_qt_test
  ${CMAKE_CURRENT_LIST_DIR}/platform_qt_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_platform_qt Qt6::Widgets)
chtets_add_test(reader_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/reader_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_reading chtets_test_support)
add_dependencies(reader_x11_test chtets chtets-voice)
# The reader as a screen reader sees it, over AT-SPI.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0)
chtets_add_test(atspi_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/atspi_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_reading chtets_test_support PkgConfig::ATSPI)
add_dependencies(atspi_x11_test chtets)
chtets_add_test(atspi_text_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/atspi_text_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_reading chtets_test_support PkgConfig::ATSPI)
add_dependencies(atspi_text_x11_test chtets)
chtets_add_test(reader_voice_modifiers_test
  ${CMAKE_CURRENT_LIST_DIR}/reader_voice_modifiers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_storage chtets_core chtets_test_support)
add_dependencies(reader_voice_modifiers_test chtets chtets-voice)
# A listener with keys only, the real reader beside the real speech program.
chtets_add_test(listener_x11_test
  ${CMAKE_CURRENT_LIST_DIR}/listener_x11_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_storage chtets_core chtets_test_support)
add_dependencies(listener_x11_test chtets chtets-voice)
