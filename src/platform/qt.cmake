# The Linux implementations of the platform interfaces, over Qt and X11.
add_library(chtets_platform_qt STATIC)
target_sources(chtets_platform_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_program_starter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11_key_presser.cpp
)
target_link_libraries(chtets_platform_qt PUBLIC chtets_base Qt6::Gui
  PRIVATE chtets_reading X11::X11 X11::Xtst)

# The reader's end of the link with chtets-voice.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(chtets_platform_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/qt_voice_link.cpp)
target_link_libraries(chtets_platform_qt PUBLIC Qt6::Network)
