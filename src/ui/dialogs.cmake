# The open dialog, the reading settings dialog, the time-of-text window and
# the black screen, over the main window.
add_library(chtets_dialogs STATIC)
target_sources(chtets_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/black_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_until_focused.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog_voice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/other_windows_qt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_voice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spoken_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spoken_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_time_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/voice_menu.cpp
)
set_target_properties(chtets_dialogs PROPERTIES AUTOMOC ON)
target_link_libraries(chtets_dialogs PUBLIC chtets_ui)

# The reader opens these windows from its main window.
target_link_libraries(chtets PRIVATE chtets_dialogs)
