# The reader as a media player on a session bus of the test's own, called from
# outside, with no X server and under Xvfb.
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_library(chtets_media_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/media_reader.cpp)
set_target_properties(chtets_media_reader PROPERTIES AUTOMOC ON)
target_compile_definitions(chtets_media_reader PRIVATE CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
target_link_libraries(chtets_media_reader PUBLIC chtets_linked_reader Qt6::DBus)
chtets_add_test(media_player_test
  ${CMAKE_CURRENT_LIST_DIR}/media_player_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_media_reader)
target_compile_definitions(media_player_test PRIVATE CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(media_player_test chtets chtets-voice)
chtets_add_test(media_faults_test
  ${CMAKE_CURRENT_LIST_DIR}/media_faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_media_reader)
target_compile_definitions(media_faults_test PRIVATE CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(media_faults_test chtets chtets-voice)

# The voice menu of the real reader, linked to the real voice, by keys only.
chtets_add_test(voice_menu_test
  ${CMAKE_CURRENT_LIST_DIR}/voice_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_linked_reader chtets_dialogs Qt6::Test)
target_compile_definitions(voice_menu_test PRIVATE
  CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(voice_menu_test chtets chtets-voice)

# The reader minimised, behind the black screen and on another workspace,
# under a window manager of the test's own, driven by media keys.
chtets_add_test(media_out_of_sight_test
  ${CMAKE_CURRENT_LIST_DIR}/media_out_of_sight_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asan_options.cpp
  LIBS chtets_media_reader)
target_compile_definitions(media_out_of_sight_test PRIVATE CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(media_out_of_sight_test chtets chtets-voice)
