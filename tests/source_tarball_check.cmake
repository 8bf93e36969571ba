# Builds a source tarball and checks that it holds, under the folder of its
# name, the files tracked in HEAD and nothing else: KIND Dist, the build's
# dist target (make dist), linked-demos-<VERSION>; KIND Source, CPack's
# source package, linked-demos-<VERSION>-Source, built while the tree holds
# a run's saved output, a file that .gitignore ignores and that the
# package must leave out, as a `make save` beside the sources leaves one.
# Called by CTest with KIND, BUILD_DIR, SOURCE_DIR, GIT, CMAKE, CPACK and
# VERSION set; outside a git checkout the test is skipped.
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
else()
  set(name "${name}-Source")
  set(tarball "${scratch}/${name}.tar.gz")
  # A name that no run gives (its second is no number), so that no file of
  # the user's is touched.
  set(saved "${SOURCE_DIR}/list_hanoi-source-tarball-check.txt")
  file(WRITE "${saved}" "a saved run\n")
  execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackSourceConfig.cmake" -B "${scratch}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(REMOVE "${saved}")
endif()
if(NOT status EQUAL 0 OR NOT EXISTS "${tarball}")
  message(FATAL_ERROR "no ${tarball}, status ${status}:\n${log}")
endif()

# git's paths, one a line, as the tarball lists them: under the folder.
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c core.quotePath=false
                        ls-tree -r --name-only HEAD
                OUTPUT_VARIABLE expected)
string(REPLACE ";" "\\;" expected "${expected}")
string(REGEX REPLACE "\n$" "" expected "${expected}")
string(REPLACE "\n" ";" expected "${expected}")
set(files)
foreach(path IN LISTS expected)
  list(APPEND files "${name}/${path}")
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
