# The version of a build, in one place: the top entry of desktop/changelog
# (Debian's changelog form) names the release; a release is made by a new
# entry there. Every build gets a version that Debian's tools order:
#
#   1.0.0~deb12                                 the release's own commit (the
#                                               one that put the entry on top)
#   1.0.0+git265.4ccd273~deb12                  a commit after it: the count of
#                                               commits in the history, then the
#                                               commit, so that every later commit
#                                               sorts after, and the next release
#                                               above them all
#   1.0.0+git265.4ccd273.changed20270105014914~deb12
#                                               that commit with changes not yet
#                                               committed, stamped with the
#                                               build's time (UTC)
#   1.0.0+nogit~deb12                           a tree outside git
#   1.0.0+shallow.4ccd273~deb12                 a shallow clone, whose count is
#                                               unknown
#
# The suffix names the system it is built for, whose libraries it needs:
# ~deb12 for Debian 12, ~deb13 for Debian 13 (which sorts after), from
# /etc/os-release.
#
# In a build: include() this file and call obrobka_version(SOURCE_DIR PREFIX),
# which sets PREFIX_VERSION (the whole version), PREFIX_RELEASE (the top
# entry's), PREFIX_DISTRIBUTION (the system's code name), PREFIX_DATE (the
# commit's time, as a changelog writes it), PREFIX_DAY (its YYYY-MM-DD),
# PREFIX_NOTE (a line on what was built), PREFIX_RELEASED_BY (the top
# entry's maintainer) and PREFIX_GIT_LOG (the file git writes at each commit
# or checkout, for a build to configure again then; empty outside git).
#
# As a script, it prints the version of a tree:
#   cmake -DSOURCE_DIR=DIR [-DOS_RELEASE=FILE] -P cmake/version.cmake

# The system the build is for: its version suffix, code name and name.
function(obrobka_os_release file suffix_var codename_var name_var)
  set(suffix "")
  set(codename unstable)
  set(name "an unknown system")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^([A-Z_]+)=\"?([^\"]*)\"?$")
        set(os_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
      endif()
    endforeach()
    if(os_ID STREQUAL "debian" AND os_VERSION_ID MATCHES "^[0-9]+")
      set(suffix "~deb${CMAKE_MATCH_0}")
    elseif(os_ID STREQUAL "debian" AND os_VERSION_CODENAME)
      # testing and unstable have a code name and no number yet
      set(suffix "~deb${os_VERSION_CODENAME}")
    elseif(os_ID)
      string(TOLOWER "~${os_ID}${os_VERSION_ID}" suffix)
      string(REGEX REPLACE "[^a-z0-9.+~]" "" suffix "${suffix}")
    endif()
    if(os_VERSION_CODENAME)
      set(codename "${os_VERSION_CODENAME}")
    endif()
    if(os_PRETTY_NAME)
      set(name "${os_PRETTY_NAME}")
    endif()
  endif()
  set(${suffix_var} "${suffix}" PARENT_SCOPE)
  set(${codename_var} "${codename}" PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
endfunction()

# git in the C locale and UTC, whatever repository the caller's environment
# points at, and in a clone of another user's (a build as root).
macro(obrobka_git out_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE LC_ALL=C TZ=UTC
            ${obrobka_git_program} -c safe.directory=* -C ${source_dir} ${ARGN}
    OUTPUT_VARIABLE ${out_var}
    RESULT_VARIABLE git_status
    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT git_status EQUAL 0)
    set(${out_var} "")
  endif()
endmacro()

function(obrobka_version source_dir prefix)
  set(changelog "${source_dir}/desktop/changelog")
  file(READ "${changelog}" text)
  if(NOT text MATCHES "^obrobka \\(([0-9][A-Za-z0-9.+~]*)\\) [a-z-]+; urgency=[a-z]+\n")
    message(FATAL_ERROR "${changelog}: the first line is no entry of obrobka's: obrobka (VERSION) unstable; urgency=medium")
  endif()
  set(release "${CMAKE_MATCH_1}")
  if(NOT text MATCHES "\n -- ([^\n]+>)  ([A-Z][a-z][a-z], [0-9 ]?[0-9] [A-Z][a-z][a-z] [0-9]+ [0-9:]+ [+-][0-9]+)\n")
    message(FATAL_ERROR "${changelog}: the top entry has no line ' -- NAME <ADDRESS>  DATE'")
  endif()
  set(maintainer "${CMAKE_MATCH_1}")
  set(date "${CMAKE_MATCH_2}")

  if(NOT DEFINED OBROBKA_OS_RELEASE)
    set(OBROBKA_OS_RELEASE /etc/os-release)
  endif()
  obrobka_os_release("${OBROBKA_OS_RELEASE}" suffix codename system)

  # Is the tree a git work tree of its own (not a folder inside another
  # project's)?
  find_program(obrobka_git_program git)
  set(top "")
  if(obrobka_git_program)
    obrobka_git(top rev-parse --show-toplevel)
  endif()
  if(top)
    file(REAL_PATH "${top}" top)
  endif()
  file(REAL_PATH "${source_dir}" real_source)

  set(git_log "")
  if(NOT top STREQUAL real_source)
    set(version "${release}+nogit${suffix}")
    set(note "A build of ${release} outside git (no commit known), for ${system}.")
    # The day of the release's entry, YYYY-MM-DD.
    string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+)" day "${date}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${CMAKE_MATCH_1}" digits)
    set(mday "${CMAKE_MATCH_1}")
    if(digits EQUAL 1)
      set(mday "0${mday}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(day "${CMAKE_MATCH_3}-${month}-${mday}")
  else()
    obrobka_git(head rev-parse --short=7 HEAD)
    obrobka_git(git_dir rev-parse --absolute-git-dir)
    if(EXISTS "${git_dir}/logs/HEAD")
      set(git_log "${git_dir}/logs/HEAD")
    endif()
    obrobka_git(shallow rev-parse --is-shallow-repository)
    obrobka_git(count rev-list --count HEAD)
    obrobka_git(date log -1 --format=%cd "--date=format-local:%a, %d %b %Y %H:%M:%S +0000" HEAD)
    obrobka_git(day log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)
    # The commit that changed the changelog to the top entry: the
    # release's own (not one that added the file, or moved it here).
    obrobka_git(release_commit log -n1 --format=%h --abbrev=7 --diff-filter=M "-Sobrobka (${release})" HEAD --
                desktop/changelog)
    obrobka_git(changes status --porcelain --untracked-files=no)
    if(shallow STREQUAL "true")
      set(version "${release}+shallow.${head}")
      set(note "A build of commit ${head} of a shallow clone (its place in the history unknown), after ${release}")
    elseif(release_commit STREQUAL head)
      set(version "${release}")
      set(note "obrobka ${release} as released")
    else()
      set(version "${release}+git${count}.${head}")
      set(note "A build of commit ${head} (${count} commits into the history), after ${release}")
    endif()
    if(changes)
      string(TIMESTAMP stamp "%Y%m%d%H%M%S" UTC)
      string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
      string(TIMESTAMP day "%Y-%m-%d" UTC)
      if(version STREQUAL release)
        set(version "${release}+git${count}.${head}")
      endif()
      set(version "${version}.changed${stamp}")
      set(note "${note}, with changes not committed")
    endif()
    set(version "${version}${suffix}")
    set(note "${note}, for ${system}.")
  endif()

  set(${prefix}_VERSION "${version}" PARENT_SCOPE)
  set(${prefix}_RELEASE "${release}" PARENT_SCOPE)
  set(${prefix}_DISTRIBUTION "${codename}" PARENT_SCOPE)
  set(${prefix}_DATE "${date}" PARENT_SCOPE)
  set(${prefix}_DAY "${day}" PARENT_SCOPE)
  set(${prefix}_NOTE "${note}" PARENT_SCOPE)
  set(${prefix}_RELEASED_BY "${maintainer}" PARENT_SCOPE)
  set(${prefix}_GIT_LOG "${git_log}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR [-DOS_RELEASE=FILE] -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(OS_RELEASE)
    set(OBROBKA_OS_RELEASE "${OS_RELEASE}")
  endif()
  obrobka_version("${SOURCE_DIR}" build)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${build_VERSION}")
endif()
