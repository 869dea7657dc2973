# `make perf`: the floor the program is measured against and the driver that
# measures both under Xvfb (scripts/perf.sh builds them on demand).
add_executable(perf_floor EXCLUDE_FROM_ALL tests/perf/floor.cpp)
target_link_libraries(perf_floor PRIVATE PkgConfig::SDL2)

pkg_check_modules(XTEST IMPORTED_TARGET x11 xtst)
if(XTEST_FOUND)
  add_executable(perf_drive EXCLUDE_FROM_ALL tests/perf/drive.cpp)
  target_link_libraries(perf_drive PRIVATE PkgConfig::XTEST PNG::PNG)
  target_include_directories(perf_drive PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e)
endif()
