# `make install` (cmake --install BUILD --prefix PREFIX):
#   bin/obrobka                     the program
#   libexec/obrobka/obrobka-window  its window, which it starts for a run with one
#   bin/obrobka-launcher            starts it in ~/.local/share/obrobka
#   share/obrobka/                  theory.txt and Welcome.bmp, the launcher's seed
#   share/applications/obrobka.desktop
#   share/icons/hicolor/{64x64,128x128}/apps/obrobka.png
#   share/man/man1/obrobka.1.gz, and obrobka-launcher.1.gz pointing to it
#   share/doc/obrobka/              the changelog and copyright (cmake/package.cmake)
include(GNUInstallDirs)

# Directories 0755 whatever the builder's umask (Debian's 0002 for a user
# with a group of their own would give 0775, which the package must not
# carry); files and programs have fixed modes already (0644 and 0755).
set(OBROBKA_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${OBROBKA_DIRECTORY_PERMISSIONS})

# The icon: the menu's logo figure drawn by the program's own canvas.
add_executable(icon_gen tools/icon_gen.cpp)
target_link_libraries(icon_gen PRIVATE obrobka_core obrobka_host_png)
set(OBROBKA_ICON_SIZES 64 128)
set(icon_files)
foreach(size ${OBROBKA_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/generated/obrobka-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E rm -f ${icon}
    COMMAND icon_gen ${icon} ${size}
    DEPENDS icon_gen
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME obrobka.png)
endforeach()
add_custom_target(desktop_icon ALL DEPENDS ${icon_files})
# The same figure as the window's own icon, compiled into the window.
set(window_icon_source ${CMAKE_BINARY_DIR}/generated/window_icon_colours.cpp)
add_custom_command(
  OUTPUT ${window_icon_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND icon_gen ${window_icon_source} 64
  DEPENDS icon_gen
  COMMENT "Drawing the window's icon")
target_sources(obrobka_host_sdl PRIVATE ${window_icon_source})

# The page's icons, at the sizes browsers ask an installable page for, and
# one maskable (web/web.cmake lays them out beside the page; its manifest
# names them).
set(web_icon_files)
foreach(entry "192:any" "512:any" "512:maskable")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 size)
  list(GET parts 1 purpose)
  if(purpose STREQUAL "any")
    set(icon ${CMAKE_BINARY_DIR}/generated/web-icons/icon-${size}.png)
    set(extra)
  else()
    set(icon ${CMAKE_BINARY_DIR}/generated/web-icons/icon-${purpose}-${size}.png)
    set(extra ${purpose})
  endif()
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/web-icons
    COMMAND ${CMAKE_COMMAND} -E rm -f ${icon}
    COMMAND icon_gen ${icon} ${size} ${extra}
    DEPENDS icon_gen
    COMMENT "Drawing the page's ${size}x${size} icon (${purpose})")
  list(APPEND web_icon_files ${icon})
endforeach()
add_custom_target(web_icons ALL DEPENDS ${web_icon_files})

# The launcher and the window's program find the shipped files from where
# they are installed (the window when its current directory has none), so
# the installed tree works wherever it is put: the launcher from bin, the
# window from libexec/obrobka, two folders down.
file(RELATIVE_PATH OBROBKA_SHIPPED_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR}/obrobka)
file(RELATIVE_PATH OBROBKA_SHIPPED_FROM_WINDOW /${CMAKE_INSTALL_LIBEXECDIR}/obrobka /${CMAKE_INSTALL_DATADIR}/obrobka)
target_compile_definitions(obrobka_window PRIVATE OBROBKA_SHIPPED_FROM_WINDOW="${OBROBKA_SHIPPED_FROM_WINDOW}")
configure_file(${CMAKE_SOURCE_DIR}/desktop/obrobka-launcher.in ${CMAKE_BINARY_DIR}/generated/obrobka-launcher @ONLY)

install(TARGETS obrobka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS obrobka_window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/obrobka)
install(PROGRAMS ${CMAKE_BINARY_DIR}/generated/obrobka-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SHIPPED_DIR}/theory.txt ${SHIPPED_DIR}/Welcome.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/obrobka)

# The man page compressed, as man-db and Debian keep them, with no time stamp
# in the gzip header; the launcher's page is a pointer to it.
set(OBROBKA_MAN_DIR ${CMAKE_BINARY_DIR}/generated/man1)
file(WRITE ${OBROBKA_MAN_DIR}/obrobka-launcher.1 ".so man1/obrobka.1\n")
add_custom_command(
  OUTPUT ${OBROBKA_MAN_DIR}/obrobka.1.gz ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/obrobka.1 > ${OBROBKA_MAN_DIR}/obrobka.1.gz
  COMMAND gzip -9 -n -c ${OBROBKA_MAN_DIR}/obrobka-launcher.1 > ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/obrobka.1
  COMMENT "Compressing the man page")
add_custom_target(man_page ALL DEPENDS ${OBROBKA_MAN_DIR}/obrobka.1.gz ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz)
install(FILES ${OBROBKA_MAN_DIR}/obrobka.1.gz ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Everything the install rules take from the build: `make install` and
# `make deb` build this and nothing of the tests.
add_custom_target(installed_files)
add_dependencies(installed_files obrobka shipped_files desktop_icon man_page)

# The desktop entry names the launcher and the icon by their full paths, which
# are known only when the prefix is: it is written at install time.
install(CODE "
  get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(OBROBKA_LAUNCHER \"\${prefix}/${CMAKE_INSTALL_BINDIR}/obrobka-launcher\")
  set(OBROBKA_ICON \"\${prefix}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps/obrobka.png\")
  configure_file(\"${CMAKE_SOURCE_DIR}/desktop/obrobka.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/generated/desktop/obrobka.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_BINARY_DIR}/generated/desktop/obrobka.desktop\")
")

# The install into a temporary prefix, and the launcher started from it;
# the package built under a user's umask (cmake/package.cmake). Installs
# from the build folder write files of the build folder (the desktop entry,
# the manifest): one at a time.
if(OBROBKA_TESTS)
  add_test(NAME install_into_temporary_prefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME package_under_umask_0002
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(install_into_temporary_prefix package_under_umask_0002
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_from_build)
endif()
