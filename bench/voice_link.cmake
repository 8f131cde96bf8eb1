# Figures of reading in step with chtets-voice (a book read to its end over
# the link; run by hand, as long as the voice takes).
if(TARGET chtets_linked_reader)
  add_executable(voice_link_figures ${CMAKE_CURRENT_LIST_DIR}/voice_link_figures.cpp)
  set_target_properties(voice_link_figures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(voice_link_figures PRIVATE chtets_linked_reader)
  target_compile_definitions(voice_link_figures PRIVATE
    CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_dependencies(voice_link_figures chtets chtets-voice)
endif()

# The time from a media key (PlayPause over a session bus) to the voice's first
# word; run by hand.
if(TARGET chtets_media_reader)
  add_executable(media_key_figures ${CMAKE_CURRENT_LIST_DIR}/media_key_figures.cpp)
  set_target_properties(media_key_figures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(media_key_figures PRIVATE chtets_media_reader chtets_test_support)
  target_compile_definitions(media_key_figures PRIVATE
    CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin" CHTETS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_dependencies(media_key_figures chtets chtets-voice)
endif()

# The time chtets-voice takes to list a real speech-dispatcher's voices; run by hand.
add_executable(voice_list_figures ${CMAKE_CURRENT_LIST_DIR}/voice_list_figures.cpp
  ${PROJECT_SOURCE_DIR}/tests/voice/link_reader.cpp)
set_target_properties(voice_list_figures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_include_directories(voice_list_figures PRIVATE ${PROJECT_SOURCE_DIR}/tests/voice ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(voice_list_figures PRIVATE chtets_test_support chtets_base)
target_compile_definitions(voice_list_figures PRIVATE CHTETS_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(voice_list_figures chtets-voice)
