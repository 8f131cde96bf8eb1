# The main window and the chtets executable.
add_library(chtets_ui STATIC)
target_sources(chtets_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/caret_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_edit_accessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpris_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_main_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_box.cpp
)
target_link_libraries(chtets_ui PUBLIC chtets_reading chtets_platform_qt Qt6::Widgets)
# The media player on the session bus.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(chtets_ui PUBLIC Qt6::DBus)

add_executable(chtets ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(chtets PRIVATE chtets_ui chtets_version)
