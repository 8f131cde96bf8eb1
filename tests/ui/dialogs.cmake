# The other windows: open dialog, reading settings, time of the text, black
# screen, under the offscreen platform.
chtets_add_test(dialogs_test
  ${CMAKE_CURRENT_LIST_DIR}/black_screen_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/black_screen_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_layouts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_until_focused_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog_voice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_voice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_time_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_dialogs Qt6::Test)
