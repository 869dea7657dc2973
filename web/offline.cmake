# Writes the page's service worker (OBROBKA_WEB_DIR/service-worker.js, from
# web/service-worker.js.in) with the list of the page's files and a version
# made of their contents: a new build, whichever of its files changed, is a
# new service worker, whose cache of its own replaces the one before.
#
#   cmake -DWEB_DIR=DIR -DTEMPLATE=FILE "-DFILES=a;b" -P web/offline.cmake

set(version_text "")
set(listed "")
foreach(name ${FILES})
  if(NOT EXISTS ${WEB_DIR}/${name})
    message(FATAL_ERROR "The page's ${name} is not in ${WEB_DIR}")
  endif()
  file(SHA256 ${WEB_DIR}/${name} hash)
  string(APPEND version_text "${name} ${hash}\n")
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "'${name}'")
endforeach()
string(SHA256 version "${version_text}")
string(SUBSTRING ${version} 0 16 OBROBKA_PAGE_VERSION)
set(OBROBKA_PAGE_FILES "[${listed}]")
# Written only when it changes.
configure_file(${TEMPLATE} ${WEB_DIR}/service-worker.js @ONLY)
