# The core's unit tests for the statistics, the report and the number
# reading, compiled to WebAssembly and run under node, where long double is
# IEEE binary128. GoogleTest is built from the source Debian's googletest
# package ships; the tests read and write the real file system (NODERAWFS).

enable_testing()
set(OBROBKA_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${OBROBKA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest is not held to the project's warnings.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

# The scripted keyboard of the unit tests; the goldens' PNG reading has no
# libpng here, and the tests that run here compare no goldens.
add_library(obrobka_web_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/script_host.cpp
                                            ${CMAKE_SOURCE_DIR}/tests/web/no_png.cpp)
target_include_directories(obrobka_web_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(obrobka_web_test_support PUBLIC OBROBKA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(obrobka_web_test_support PUBLIC obrobka_core obrobka_host gtest)
# The scripted keyboard ends a run by throwing to the test.
target_compile_options(obrobka_web_test_support PUBLIC -fexceptions)
target_link_options(obrobka_web_test_support PUBLIC -sDISABLE_EXCEPTION_CATCHING=0)

# What node's file system cannot stand for: a named pipe, a link to
# /dev/full, the file-size limit (the page's storage has none of them), a
# locale with a decimal comma (the WebAssembly C library has only C), and a
# child process of another user (WebAssembly has no fork, and its C library
# takes everyone for root).
set(WASM_NOT_HERE "ReportTest.ReadOnlyFileAndReadOnlyDirectoryRefuseTheReport:ReportTest.FaultsLeaveEveryFileAsItWas:ReportTest.FileSizeLimitInTheMiddleOfAReportLeavesNoPartOfIt:TableFile.ReadsWholeAndRefusesWhatIsNoDataFile:ConsoleTest.RealsIgnoreTheLocale")

find_program(NODE node REQUIRED)
# name: the test sources, by their folders under tests/.
set(WASM_TESTS
  "statistics:processing/statistics_test.cpp processing/result_text_test.cpp"
  "report:files/report_test.cpp"
  "numbers:screen/console_test.cpp base/c_numbers_test.cpp files/table_test.cpp files/pass_link_test.cpp")
foreach(entry ${WASM_TESTS})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 sources)
  separate_arguments(sources)
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/tests/)
  add_executable(wasm_${name}_tests ${sources})
  target_link_libraries(wasm_${name}_tests PRIVATE obrobka_web_test_support gtest_main)
  target_link_options(wasm_${name}_tests PRIVATE -O2 -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH
                      ${OBROBKA_WEB_STACK} -sEXIT_RUNTIME)
  add_test(NAME wasm.${name} COMMAND ${NODE} --no-experimental-fetch $<TARGET_FILE:wasm_${name}_tests>
                                     --gtest_filter=-${WASM_NOT_HERE})
endforeach()

# The page in Debian's headless chromium, through the DevTools protocol with
# Debian's python3-websocket (so Debian's own python, not one found first on
# the PATH), beside the desktop program's report of the same data.
find_program(OBROBKA_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME web.browser
         COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py ${OBROBKA_WEB_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/golden ${OBROBKA_NATIVE_BUILD}/obrobka)
set_tests_properties(web.browser PROPERTIES TIMEOUT 300)

# The page as an app in chromium, served as a real host serves it: offline
# after one visit, a new build taken at the next visit, the manifest and
# its installability, data files opened and dropped beside the desktop's
# --report of them, the page without WebAssembly or JavaScript.
add_test(NAME web.app
         COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/app_test.py ${OBROBKA_WEB_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/golden ${OBROBKA_NATIVE_BUILD}/obrobka)
# Alone: on a machine loaded by the other tests (seen in a fresh Debian 12
# with two test runs at once), a new build's worker was now and then not in
# use at the visit after it came (its cache made, the old worker still
# active); run alone it was every time.
set_tests_properties(web.app PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The hostile tables of tests/tables pasted and dropped at the page's count
# prompt in chromium, beside the desktop's --report of each.
add_test(NAME web.tables
         COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/tables_test.py ${OBROBKA_WEB_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/golden ${OBROBKA_NATIVE_BUILD}/obrobka)
set_tests_properties(web.tables PROPERTIES TIMEOUT 300)

# The page on phones, tablets and scaled screens: chromium with touch
# emulation and device metrics, real touches, clicks and keys.
add_test(NAME web.touch
         COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/touch_test.py ${OBROBKA_WEB_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/golden)
set_tests_properties(web.touch PROPERTIES TIMEOUT 300)
# The same with obrobka.html, the page in one file, opened from a folder.
add_test(NAME web.touch.one_file
         COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/touch_test.py ${OBROBKA_WEB_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/golden one-file)
set_tests_properties(web.touch.one_file PROPERTIES TIMEOUT 300)

# One scenario in each engine, the page served as a real host serves it (a
# latency, gzip, a limited rate; tests/web/host_server.py): fresh loads,
# returning visits, two tabs, a delete, a storage refused. Firefox over
# WebDriver BiDi, WebKit's MiniBrowser through WebKitWebDriver under an Xvfb
# of its own, chromium through the DevTools protocol.
foreach(entry "firefox:web.firefox" "webkit:web.webkit" "chromium:web.engines.chromium")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 engine)
  list(GET parts 1 name)
  add_test(NAME ${name}
           COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/engines_test.py ${OBROBKA_WEB_DIR}
                   ${CMAKE_SOURCE_DIR}/tests/golden ${OBROBKA_NATIVE_BUILD}/obrobka ${engine})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endforeach()

# Passes from outside, in each engine: links of both forms opening the page
# with a pass, bad links, Share and Save data, the page served as a real
# host serves it; then obrobka.html alone in a folder from file://. And the
# three engines at once: the link Share makes in each opens the same pass in
# the other two.
foreach(mode chromium firefox webkit shared)
  add_test(NAME web.outside.${mode}
           COMMAND ${OBROBKA_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/web/outside_test.py ${OBROBKA_WEB_DIR}
                   ${CMAKE_SOURCE_DIR}/tests/golden ${OBROBKA_NATIVE_BUILD}/obrobka ${mode})
  set_tests_properties(web.outside.${mode} PROPERTIES TIMEOUT 300)
endforeach()
