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

# Files 0644 and programs 0755 whatever the umask of the one who installs
# (the install rules set those modes), and the directories 0755: mkdir takes
# the umask's bits from any mode it is asked for (0077 would give 0700, and
# the program would fail for every other user; Debian's 0002 for a user
# with a group of their own 0775, which a package must not carry). So the
# install notes which of the folders it fills are missing when it starts,
# and gives those it made 0755 at the end (obrobka_install_finish, after the
# last rule); folders that were there keep their modes. Under a DESTDIR (a
# package's tree) every folder is the install's own.
set(OBROBKA_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${OBROBKA_DIRECTORY_PERMISSIONS})
set(install_dirs "")
foreach(dir ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBEXECDIR}/obrobka ${CMAKE_INSTALL_DATADIR}/obrobka
            ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
            ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
            ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
  while(dir AND NOT dir STREQUAL ".")
    list(APPEND install_dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES install_dirs)
install(CODE "
  set(obrobka_made_dirs)
  foreach(dir . ${install_dirs})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\" OR NOT IS_DIRECTORY \"\${path}\")
      list(APPEND obrobka_made_dirs \"\${path}\")
    endif()
  endforeach()
  # The prefix's own missing parents (make install PREFIX=/opt/new/obrobka).
  get_filename_component(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  get_filename_component(path \"\${path}\" DIRECTORY)
  while(NOT IS_DIRECTORY \"\${path}\")
    list(APPEND obrobka_made_dirs \"\${path}\")
    get_filename_component(path \"\${path}\" DIRECTORY)
  endwhile()
")
function(obrobka_install_finish)
  install(CODE "
    foreach(path IN LISTS obrobka_made_dirs)
      if(IS_DIRECTORY \"\${path}\")
        file(CHMOD \"\${path}\" PERMISSIONS ${OBROBKA_DIRECTORY_PERMISSIONS})
      endif()
    endforeach()
  ")
endfunction()

# The icon: the menu's logo figure drawn by the program's own canvas.
obrobka_generator(icon_gen SOURCES tools/icon_gen.cpp LIBRARIES obrobka_core obrobka_host_png)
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
# A stripped program loses the compilers' notes too, as Debian's own
# packages do (dh_strip).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${CMAKE_INSTALL_BINDIR}/obrobka ${CMAKE_INSTALL_LIBEXECDIR}/obrobka/obrobka-window)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
install(PROGRAMS ${CMAKE_BINARY_DIR}/generated/obrobka-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SHIPPED_DIR}/theory.txt ${SHIPPED_DIR}/Welcome.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/obrobka)

# A file of the build written only when its text changes, so that what is
# made from it is made again only then.
function(obrobka_write_if_changed path text)
  file(WRITE "${path}.new" "${text}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

# The man page with the build's version and day in its title line,
# compressed, as man-db and Debian keep them, with no time stamp in the gzip
# header; the launcher's page is a pointer to it.
set(OBROBKA_MAN_DIR ${CMAKE_BINARY_DIR}/generated/man1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/obrobka.1)
file(READ ${CMAKE_SOURCE_DIR}/docs/obrobka.1 man_text)
set(man_title "^\\.TH OBROBKA 1 \"[^\"]*\" \"obrobka\"")
if(NOT man_text MATCHES "${man_title}")
  message(FATAL_ERROR "docs/obrobka.1 does not begin with .TH OBROBKA 1 \"DATE\" \"obrobka\"")
endif()
string(REGEX REPLACE "${man_title}" ".TH OBROBKA 1 \"${OBROBKA_DAY}\" \"obrobka ${OBROBKA_VERSION}\"" man_text
                     "${man_text}")
obrobka_write_if_changed(${OBROBKA_MAN_DIR}/obrobka.1 "${man_text}")
obrobka_write_if_changed(${OBROBKA_MAN_DIR}/obrobka-launcher.1 ".so man1/obrobka.1\n")
add_custom_command(
  OUTPUT ${OBROBKA_MAN_DIR}/obrobka.1.gz ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz
  COMMAND gzip -9 -n -c ${OBROBKA_MAN_DIR}/obrobka.1 > ${OBROBKA_MAN_DIR}/obrobka.1.gz
  COMMAND gzip -9 -n -c ${OBROBKA_MAN_DIR}/obrobka-launcher.1 > ${OBROBKA_MAN_DIR}/obrobka-launcher.1.gz
  DEPENDS ${OBROBKA_MAN_DIR}/obrobka.1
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
# the package and make install's copy under three umasks; the versions of
# builds in a history of their own; lintian's verdict; deps.sh for another
# architecture. Installs from the
# build folder write files of the build folder (the desktop entry, the
# manifest): one at a time.
if(OBROBKA_TESTS)
  add_test(NAME install_into_temporary_prefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_into_temporary_prefix PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_from_build
                                                                 DISABLED ${CMAKE_CROSSCOMPILING})
  foreach(mask 0002 0027 0077)
    add_test(NAME package_under_umask_${mask}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${mask}
                     ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(package_under_umask_${mask} PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_from_build)
    # The Debug build (the sanitizers') is made without _FORTIFY_SOURCE.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      set_tests_properties(package_under_umask_${mask} PROPERTIES ENVIRONMENT
                                                                  OBROBKA_LINTIAN_INFO=hardening-no-fortify-functions)
    endif()
  endforeach()
  add_test(NAME versions_of_builds COMMAND ${CMAKE_SOURCE_DIR}/tests/install/version_test.sh ${CMAKE_COMMAND}
                                           ${CMAKE_SOURCE_DIR})
  add_test(NAME lintian_verdict COMMAND ${CMAKE_SOURCE_DIR}/tests/install/lintian_verdict_test.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME deps_for_another_architecture COMMAND ${CMAKE_SOURCE_DIR}/tests/install/deps_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(versions_of_builds lintian_verdict deps_for_another_architecture PROPERTIES TIMEOUT 60)
endif()
