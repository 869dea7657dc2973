# `make deb`: the Debian package, made by CPack's DEB generator from the
# install rules (cmake/install.cmake) with the prefix /usr:
#   build/obrobka_<version>_<arch>.deb
# The program is stripped, and its dependencies are read off the binary by
# dpkg-shlibdeps (dpkg-dev; the deb target of scripts/deps.sh).
set(OBROBKA_MAINTAINER "${OBROBKA_RELEASED_BY}" CACHE STRING "The package's maintainer, as 'Name <address>'")

# Debian's documents: the changelog of a native package, compressed with a
# fixed time stamp so that the same tree gives the same bytes; the copyright.
# The changelog begins with an entry for this build, whose version is the
# package's (cmake/version.cmake), dated with its commit.
file(READ ${CMAKE_SOURCE_DIR}/desktop/changelog changelog_text)
# The note in lines of at most 79 characters, as a changelog has them.
string(REPLACE " " ";" words "${OBROBKA_NOTE}")
set(note "  *")
set(line "  *")
foreach(word ${words})
  string(LENGTH "${line} ${word}" length)
  if(length GREATER 79)
    string(APPEND note "\n   ")
    set(line "   ")
  endif()
  string(APPEND note " ${word}")
  string(APPEND line " ${word}")
endforeach()
obrobka_write_if_changed(${CMAKE_BINARY_DIR}/generated/changelog "\
obrobka (${OBROBKA_VERSION}) ${OBROBKA_DISTRIBUTION}; urgency=medium

${note}

 -- ${OBROBKA_MAINTAINER}  ${OBROBKA_DATE}

${changelog_text}")
set(OBROBKA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/generated/changelog.gz)
add_custom_command(
  OUTPUT ${OBROBKA_CHANGELOG_GZ}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/generated/changelog > ${OBROBKA_CHANGELOG_GZ}
  DEPENDS ${CMAKE_BINARY_DIR}/generated/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_documents ALL DEPENDS ${OBROBKA_CHANGELOG_GZ})
add_dependencies(installed_files package_documents)
install(FILES ${OBROBKA_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told about the package, where Debian's tools look for it:
# installed into /usr only.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/lintian/overrides\" TYPE FILE
         RENAME obrobka FILES \"${CMAKE_SOURCE_DIR}/desktop/lintian-overrides\")
  endif()
")
obrobka_install_finish()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME obrobka)
set(CPACK_PACKAGE_VERSION ${OBROBKA_VERSION})
set(CPACK_PACKAGE_CONTACT ${OBROBKA_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
# Installed under DESTDIR with the real prefix, so that the desktop entry,
# written at install time, names /usr/bin/obrobka-launcher.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A package for another architecture (cmake/cross.cmake) says so
# (dpkg-shlibdeps finds the libraries of the programs' own architecture).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${OBROBKA_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics of two paired arrays: means, dispersions, correlation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A keyboard-driven program in a 640x480 window of 16 colours, a faithful port
of an old PC program. The user types the count and the elements of two
arrays x and y; it shows each array's mean, dispersion and standard
deviation and the coefficient of pair correlation, judged in words, and
appends a dated report to Obrob.txt. A theory text, help and information
screens come with it.

The menu entry starts it in ~/.local/share/obrobka, where the reports are
kept.")
include(CPack)
