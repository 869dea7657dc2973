# The browser build, configured with emcmake: the core compiled to
# WebAssembly behind the page host, laid out as a static folder
# (OBROBKA_WEB_DIR) that any web server can serve from any path.
#
# The font source and the shipped files (theory.txt, Welcome.bmp) are made by
# tools that run on the build machine, so they come from a native build
# folder, OBROBKA_NATIVE_BUILD.

set(OBROBKA_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The native build folder with the generated font and shipped files")
set(OBROBKA_WEB_DIR "${OBROBKA_NATIVE_BUILD}/web" CACHE PATH "Where the page is laid out")

# The stack of Debian 12's emscripten (5 MiB) with every release: later ones
# give 64 KiB, which the tests' copies of the 300 KiB canvas overrun into
# the program's data. (TOTAL_STACK: the name that both releases take.)
set(OBROBKA_WEB_STACK -sTOTAL_STACK=5242880)

# No threads: the page needs no cross-origin isolation from its host.
set(CMAKE_EXECUTABLE_SUFFIX ".js")

# The layers of the core and the hosts' common part, as on the desktop, and
# the page's host in place of the desktop's window and PNG files (libpng has
# no build here; the page saves its pictures from the canvas).
obrobka_layer_libraries(${OBROBKA_CORE_LAYERS} host host/web)
foreach(layer ${OBROBKA_CORE_LAYERS} host host/web)
  string(MAKE_C_IDENTIFIER "${layer}" id)
  target_compile_options(obrobka_${id} PUBLIC -O2)
endforeach()
target_sources(obrobka_screen PRIVATE ${OBROBKA_NATIVE_BUILD}/generated/font_data.cpp)

set(WEB_HOST_JS ${CMAKE_SOURCE_DIR}/src/host/web/window_web.js)
set(WEB_TOUCH_JS ${CMAKE_SOURCE_DIR}/src/host/web/page_touch.js)
set(WEB_PASS_JS ${CMAKE_SOURCE_DIR}/src/host/web/page_pass.js)
add_executable(obrobka ${CMAKE_SOURCE_DIR}/src/main_web.cpp)
target_link_libraries(obrobka PRIVATE obrobka_shell obrobka_host_web)
set_target_properties(obrobka PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OBROBKA_WEB_DIR}
                      LINK_DEPENDS "${WEB_HOST_JS};${WEB_TOUCH_JS};${WEB_PASS_JS};${OBROBKA_WEB_ASYNCIFY_REMOVE}")
# Asyncify instruments every function that may be on the stack when the
# program waits (obrobka_web_ready, obrobka_web_await_key, obrobka_web_yield,
# obrobka_web_halt, fd_sync), and, not knowing where an indirect call goes,
# every function that makes one, and all their callers. The program's own
# waits are reached through virtual calls (Host, KeyWait::Window), so its
# functions stay so. web/asyncify_remove.txt names the C and C++ libraries'
# functions whose indirect calls only go to the library's own stream
# operations, the allocator's handler and the type information's searches,
# none of which waits: left out, they and all they alone made instrumented
# drop out (a WebAssembly 53 kB smaller, 14 kB gzipped; a shorter run to the
# welcome picture).
set(OBROBKA_WEB_ASYNCIFY_REMOVE ${CMAKE_SOURCE_DIR}/web/asyncify_remove.txt)

# The link's optimiser at -O3: its wider inlining makes the program's run to
# the welcome picture about a third shorter than at -O2, for a smaller
# WebAssembly.
target_link_options(obrobka PRIVATE
  -O3
  -sENVIRONMENT=web
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['obrobka_web_ready','obrobka_web_await_key','obrobka_web_yield','obrobka_web_halt']"
  -sASYNCIFY_REMOVE=@${OBROBKA_WEB_ASYNCIFY_REMOVE}
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  ${OBROBKA_WEB_STACK}
  -sEXIT_RUNTIME=0
  # (SHELL: each pair whole, so that the build does not merge the two.)
  "SHELL:--js-library ${WEB_HOST_JS}"
  "SHELL:--js-library ${WEB_TOUCH_JS}"
  "SHELL:--js-library ${WEB_PASS_JS}")

# The page and the files the program reads; the app's script, manifest and
# icons (drawn by the native build's icon tool).
set(OBROBKA_WEB_ICONS icon-192.png icon-512.png icon-maskable-512.png)
set(web_icon_sources ${OBROBKA_WEB_ICONS})
list(TRANSFORM web_icon_sources PREPEND ${OBROBKA_NATIVE_BUILD}/generated/web-icons/)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OBROBKA_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/app.js
          ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${web_icon_sources}
          ${OBROBKA_NATIVE_BUILD}/shipped/theory.txt ${OBROBKA_NATIVE_BUILD}/shipped/Welcome.bmp ${OBROBKA_WEB_DIR}
  COMMENT "Laying out ${OBROBKA_WEB_DIR}")

# The service worker, last: the list of every file above and a version made
# of their contents (web/offline.cmake), for the page offline.
set(OBROBKA_WEB_FILES index.html app.js obrobka.js obrobka.wasm theory.txt Welcome.bmp manifest.webmanifest
                      ${OBROBKA_WEB_ICONS})
add_custom_target(web_offline ALL
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${OBROBKA_WEB_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js.in
          "-DFILES=${OBROBKA_WEB_FILES}" -P ${CMAKE_SOURCE_DIR}/web/offline.cmake
  COMMENT "Writing the page's service worker"
  VERBATIM)
add_dependencies(web_offline obrobka web_page)

# obrobka.html: the whole page in one file, which opens from a folder
# (file://) where the page's folder cannot: web/one_file.py puts the
# program's script, the app's, the icon, and the WebAssembly and the
# program's files (compressed) inside index.html. At most 500 KiB, or the
# build fails.
find_program(OBROBKA_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(OBROBKA_ONE_FILE_LIMIT 512000)
add_custom_target(web_one_file ALL
  COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/web/one_file.py ${OBROBKA_WEB_DIR}
          ${CMAKE_SOURCE_DIR}/web/one_file.js ${OBROBKA_ONE_FILE_LIMIT}
  COMMENT "Writing obrobka.html, the page in one file"
  VERBATIM)
add_dependencies(web_one_file obrobka web_page)

if(OBROBKA_TESTS)
  include(${CMAKE_SOURCE_DIR}/web/web_tests.cmake)
endif()
