# The version every program answers --version with, from project(VERSION).
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/chtets_version.h @ONLY)
add_library(chtets_version INTERFACE)
target_include_directories(chtets_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
