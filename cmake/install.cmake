# cmake --install: the three programs in bin/, the files every user gets a
# copy of in share/chtets/ (the reader finds them as ../share/chtets from
# itself, so these two places are fixed), the desktop entry and its icon, and
# the speech program's autostart entry.
set(CHTETS_DATA ${PROJECT_SOURCE_DIR}/data)
install(TARGETS chtets chtets-voice chtets-cli RUNTIME DESTINATION bin)
install(FILES ${CHTETS_DATA}/Kiv.def ${CHTETS_DATA}/Zamena.txt DESTINATION share/chtets)
install(FILES ${CHTETS_DATA}/chtets.desktop DESTINATION share/applications)
install(FILES ${CHTETS_DATA}/chtets.svg DESTINATION share/icons/hicolor/scalable/apps)

# The autostart entry goes to the system's configuration folder of the prefix
# in use at install time (a package installs with /usr, a test or a user
# with another): /etc for /usr, as the file system standard has it, else
# PREFIX/etc.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(chtets_sysconf /etc)
  else()
    set(chtets_sysconf \"\${CMAKE_INSTALL_PREFIX}/etc\")
  endif()
  file(INSTALL \"${CHTETS_DATA}/chtets-voice.desktop\" DESTINATION \"\${chtets_sysconf}/xdg/autostart\")
")
