# cpack -G DEB: a Debian package of what cmake --install puts in place, under
# /usr (the autostart entry under /etc). The libraries the programs link come
# from dpkg-shlibdeps; the desktop's speech service is recommended, since
# chtets-voice speaks through espeak-ng alone when it is missing.
set(CPACK_PACKAGE_NAME chtets)
set(CPACK_PACKAGE_VENDOR "chtets")
set(CPACK_PACKAGE_CONTACT "chtets developers <chtets@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reads Russian plain-text books aloud, page by page")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "chtets shows a Russian plain-text book (CP1251 or CP866) page by page in large
light-on-black text and reads it aloud through its speech program chtets-voice
(speech-dispatcher, or espeak-ng), turning the page when the voice has
finished and remembering where the listener stopped in every book. It is
driven from the keyboard, for people who listen rather than look.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng, qt6-wayland")
# The autostart entry is the administrator's to change or hide: dpkg keeps an
# edited one over an upgrade.
file(WRITE ${CMAKE_BINARY_DIR}/package/conffiles "/etc/xdg/autostart/chtets-voice.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
