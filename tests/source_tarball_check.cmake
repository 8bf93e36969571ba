# Builds a source tarball and checks that it holds, under the folder of its
# name, the sources as git sees them and nothing from a build folder. KIND
# Dist: the build's dist target (make dist), linked-demos-<VERSION>, which
# must hold the files tracked in HEAD. KIND Source: CPack's source package,
# linked-demos-<VERSION>-Source, which must hold the files in the tree that
# the repository's .gitignore does not ignore, less those of its own ignore
# list. Called by CTest with KIND, BUILD_DIR, SOURCE_DIR, GIT, CMAKE, CPACK
# and VERSION set; outside a git checkout the test is skipped.
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${SOURCE_DIR}/.git" OR NOT GIT)
  message("skipped: ${SOURCE_DIR} is not a git checkout")
  return()
endif()
set(name "linked-demos-${VERSION}")
set(scratch "${BUILD_DIR}/source tarball ${KIND}")
file(REMOVE_RECURSE "${scratch}")
if(KIND STREQUAL "Dist")
  set(tarball "${BUILD_DIR}/${name}.tar.gz")
  file(REMOVE "${tarball}")
  execute_process(COMMAND "${CMAKE}" --build "${BUILD_DIR}" --target dist
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT log MATCHES "(^|\n)${tarball}: the files tracked in commit [0-9a-f]+\n")
    message(FATAL_ERROR "the dist target does not say where it wrote ${tarball}:\n${log}")
  endif()
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c core.quotePath=false
                          ls-tree -r --name-only HEAD
                  OUTPUT_VARIABLE expected)
else()
  set(name "${name}-Source")
  set(tarball "${scratch}/${name}.tar.gz")
  execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackSourceConfig.cmake" -B "${scratch}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c core.quotePath=false
                          -c core.excludesFile=/dev/null ls-files --cached --others
                          --exclude-standard
                  OUTPUT_VARIABLE expected)
  include("${BUILD_DIR}/CPackSourceConfig.cmake")
  set(ignored ${CPACK_SOURCE_IGNORE_FILES})
endif()
if(NOT status EQUAL 0 OR NOT EXISTS "${tarball}")
  message(FATAL_ERROR "no ${tarball}, status ${status}:\n${log}")
endif()

# git's paths, one a line, as the tarball lists them: under the folder,
# only those on disk. CPack's own ignore list (the build folder, editors'
# leftovers) holds for the files that git does not ignore; a build folder
# beside the sources is what git ignores.
string(REPLACE ";" "\\;" expected "${expected}")
string(REPLACE "\n" ";" expected "${expected}")
set(files)
foreach(path IN LISTS expected)
  set(kept OFF)
  if(NOT path STREQUAL "" AND EXISTS "${SOURCE_DIR}/${path}")
    set(kept ON)
  endif()
  foreach(pattern IN LISTS ignored)
    if("${SOURCE_DIR}/${path}" MATCHES "${pattern}")
      set(kept OFF)
    endif()
  endforeach()
  if(kept)
    list(APPEND files "${name}/${path}")
  endif()
endforeach()
list(SORT files)

execute_process(COMMAND tar tzf "${tarball}" RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tar could not list ${tarball}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(held)
foreach(path IN LISTS listing)
  if(NOT path MATCHES "/$")
    list(APPEND held "${path}")
  endif()
endforeach()
list(SORT held)
if(NOT held STREQUAL files)
  set(extra ${held})
  list(REMOVE_ITEM extra ${files})
  set(missing ${files})
  list(REMOVE_ITEM missing ${held})
  list(JOIN extra "\n  " extra)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${tarball} holds besides the sources:\n  ${extra}\nand lacks:\n  ${missing}")
endif()
file(REMOVE_RECURSE "${scratch}")
if(KIND STREQUAL "Dist")
  file(REMOVE "${tarball}")
endif()
