# The layers of src/ and the check of their includes, from one table: the
# folder table of README.md. Each row whose first cell names a folder or a
# file of src/ is a layer; its last cell lists what that layer's files may
# include besides their own layer: other layers by name ("host/sdl" is
# src/host/sdl/, "host" the files of src/host/ itself), and system headers
# in angle brackets (<SDL*>: every header whose name begins with SDL). A
# system header that some row names belongs to those rows alone.
#
# The check reads every #include of every source and header of src/ and
# fails naming the file, the line and the rule broken. A project include
# names its file from src/ ("screen/canvas.h"), never with "..": one that
# climbs is refused whatever it would reach.
#
# Included by the build (obrobka_read_layers, obrobka_check_layers), and run
# as a script before every build's first compile:
#   cmake -DOBROBKA_SOURCE_DIR=<tree> -P cmake/layers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Reads the table: OBROBKA_LAYERS (every layer, as its row names it, such as
# "host/sdl" or "main.cpp"), and for each layer L the lists
# OBROBKA_LAYER_<L>_LAYERS and OBROBKA_LAYER_<L>_SYSTEM (what it may include)
# and OBROBKA_SYSTEM_FAMILIES (every system header family named at all), in
# the caller's scope. A layer's variable names have "/" and "." as "_".
function(obrobka_read_layers source_dir)
  set(readme ${source_dir}/README.md)
  if(NOT EXISTS ${readme})
    message(FATAL_ERROR "The layer table is read from ${readme}, which is missing")
  endif()
  file(STRINGS ${readme} rows REGEX "^\\| `src/[^`]*` \\|")
  set(layers)
  set(families)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^\\| `src/([^`]*)` \\|" ignored "${row}")
    set(layer ${CMAKE_MATCH_1})
    string(REGEX REPLACE "/$" "" layer "${layer}")
    # The last cell.
    string(REGEX REPLACE "\\|[ ]*$" "" cells "${row}")
    string(REGEX MATCH "[^|]*$" last "${cells}")
    string(REPLACE "," ";" items "${last}")
    set(allowed_layers)
    set(allowed_system)
    foreach(item IN LISTS items)
      string(STRIP "${item}" item)
      string(REPLACE "`" "" item "${item}")
      if(item STREQUAL "" OR item STREQUAL "nothing")
        continue()
      endif()
      if(item MATCHES "^<(.*)>$")
        list(APPEND allowed_system ${CMAKE_MATCH_1})
        list(APPEND families ${CMAKE_MATCH_1})
      else()
        list(APPEND allowed_layers ${item})
      endif()
    endforeach()
    list(APPEND layers ${layer})
    string(MAKE_C_IDENTIFIER "${layer}" id)
    set(OBROBKA_LAYER_${id}_LAYERS ${allowed_layers} PARENT_SCOPE)
    set(OBROBKA_LAYER_${id}_SYSTEM ${allowed_system} PARENT_SCOPE)
  endforeach()
  if(NOT layers)
    message(FATAL_ERROR "${readme} has no layer table (rows such as | `src/screen/` | ... | base |)")
  endif()
  list(REMOVE_DUPLICATES families)
  set(OBROBKA_LAYERS ${layers} PARENT_SCOPE)
  set(OBROBKA_SYSTEM_FAMILIES ${families} PARENT_SCOPE)
endfunction()

# The layer of a path under src/ ("host/sdl/window_sdl.cpp" is in host/sdl,
# "main.cpp" in main.cpp): the longest row that holds it, or "" for none.
function(obrobka_layer_of path out)
  set(best "")
  foreach(layer IN LISTS OBROBKA_LAYERS)
    if(path STREQUAL layer)
      set(best ${layer})
      break()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    if(folder STREQUAL layer)
      set(best ${layer})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The line number of the first line of file that is exactly `line`.
function(obrobka_line_of file line out)
  file(READ ${file} text)
  string(FIND "${text}" "${line}" at)
  string(SUBSTRING "${text}" 0 ${at} before)
  string(REGEX MATCHALL "\n" ends "${before}")
  list(LENGTH ends count)
  math(EXPR number "${count} + 1")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

# Every include of src/ against the table; the list of broken rules, one
# message each, goes to `out` (empty when all is well).
function(obrobka_check_layers source_dir out)
  obrobka_read_layers(${source_dir})
  set(src ${source_dir}/src)
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.cpp ${src}/*.h)
  list(SORT files)
  set(errors)
  foreach(file IN LISTS files)
    obrobka_layer_of(${file} layer)
    if(layer STREQUAL "")
      list(APPEND errors "src/${file}: in no layer: the layer table of README.md has no row for its folder")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${layer}" id)
    set(may_layers ${OBROBKA_LAYER_${id}_LAYERS})
    set(may_system ${OBROBKA_LAYER_${id}_SYSTEM})
    if(layer MATCHES "\\.")
      set(shown_layer "src/${layer}")
    else()
      set(shown_layer "${layer}/")
    endif()
    file(STRINGS ${src}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "include[ \t]*([<\"])([^>\"]*)[>\"]" ignored "${line}")
      set(kind "${CMAKE_MATCH_1}")
      set(target "${CMAKE_MATCH_2}")
      if(kind STREQUAL "<")
        # A system header of a family that some layer owns.
        foreach(family IN LISTS OBROBKA_SYSTEM_FAMILIES)
          string(REPLACE "*" "" prefix "${family}")
          string(FIND "${target}" "${prefix}" at)
          if(NOT at EQUAL 0 OR (NOT family MATCHES "\\*$" AND NOT target STREQUAL family))
            continue()
          endif()
          if(NOT family IN_LIST may_system)
            obrobka_line_of(${src}/${file} "${line}" number)
            set(owners)
            foreach(other IN LISTS OBROBKA_LAYERS)
              string(MAKE_C_IDENTIFIER "${other}" other_id)
              if(family IN_LIST OBROBKA_LAYER_${other_id}_SYSTEM)
                list(APPEND owners ${other})
              endif()
            endforeach()
            list(JOIN owners ", " owners)
            list(APPEND errors "src/${file}:${number}: ${shown_layer} may not include <${target}>: <${family}> belongs to ${owners} alone")
          endif()
        endforeach()
        continue()
      endif()
      obrobka_line_of(${src}/${file} "${line}" number)
      if(target MATCHES "(^|/)\\.\\.(/|$)" OR target MATCHES "^/")
        list(APPEND errors "src/${file}:${number}: \"${target}\" climbs out of its folder: an include names its file from src/, such as \"screen/canvas.h\"")
        continue()
      endif()
      if(NOT EXISTS ${src}/${target} OR IS_DIRECTORY ${src}/${target})
        list(APPEND errors "src/${file}:${number}: \"${target}\" names no file of src/: an include names its file from src/, such as \"screen/canvas.h\"")
        continue()
      endif()
      obrobka_layer_of(${target} target_layer)
      if(target_layer STREQUAL layer OR target_layer IN_LIST may_layers)
        continue()
      endif()
      if(may_layers)
        list(JOIN may_layers "/, " may_text)
        set(may_text "may include ${may_text}/")
      else()
        set(may_text "may include no other layer")
      endif()
      list(APPEND errors "src/${file}:${number}: ${shown_layer} may not include ${target_layer}/ (\"${target}\"): ${shown_layer} ${may_text} (the layer table in README.md)")
    endforeach()
  endforeach()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()

# A layer's library, obrobka_<layer> ("host/sdl" is obrobka_host_sdl): the
# sources of its folder alone (a folder under it is a layer of its own),
# compiled from where they are, with src/ as the include folder. The check
# comes first in every build.
function(obrobka_layer_library layer)
  string(MAKE_C_IDENTIFIER "${layer}" id)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  add_library(obrobka_${id} STATIC ${sources})
  target_include_directories(obrobka_${id} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  add_dependencies(obrobka_${id} obrobka_layer_check)
endfunction()

# The libraries of the layers named, each linked to the libraries of the
# layers it may include (those this build has), so that a program or a test
# names only the top layers it uses; and obrobka_core, every layer of the
# core at once (up to the shell), for the tests and tools.
function(obrobka_layer_libraries)
  foreach(layer IN LISTS ARGN)
    obrobka_layer_library(${layer})
  endforeach()
  foreach(layer IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${layer}" id)
    foreach(below IN LISTS OBROBKA_LAYER_${id}_LAYERS)
      string(MAKE_C_IDENTIFIER "${below}" below_id)
      if(TARGET obrobka_${below_id})
        target_link_libraries(obrobka_${id} PUBLIC obrobka_${below_id})
      endif()
    endforeach()
  endforeach()
  add_library(obrobka_core INTERFACE)
  target_link_libraries(obrobka_core INTERFACE obrobka_shell)
endfunction()

# The check at configure, then as the first step of every build (for edits
# made since): the target obrobka_layer_check, which every layer's library
# waits for.
macro(obrobka_layers_checked)
  obrobka_check_layers(${CMAKE_SOURCE_DIR} layer_errors)
  if(layer_errors)
    list(JOIN layer_errors "\n" layer_text)
    message(FATAL_ERROR "The includes of src/ break the layer table:\n${layer_text}")
  endif()
  obrobka_read_layers(${CMAKE_SOURCE_DIR})
  add_custom_target(obrobka_layer_check
    COMMAND ${CMAKE_COMMAND} -DOBROBKA_SOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/layers.cmake
    COMMENT "Checking the includes of src/ against the layer table"
    VERBATIM)
endmacro()

# As a script: the check, its messages on standard error, status 1 on any.
if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT OBROBKA_SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DOBROBKA_SOURCE_DIR=<tree> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  obrobka_check_layers(${OBROBKA_SOURCE_DIR} errors)
  if(errors)
    list(JOIN errors "\n" text)
    message("${text}")
    list(LENGTH errors count)
    message(FATAL_ERROR "The layer check found ${count} include(s) against the layer table")
  endif()
endif()
