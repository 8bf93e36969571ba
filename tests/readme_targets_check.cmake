# Each file that README.md's table of make targets says a target writes
# into a build folder (a path such as `build-bench/growth.svg`) must be
# named by that target's commands, as `make -n` prints them: a row that
# claims a file for a target that never writes it fails. Paths with a
# placeholder (<version>) and folders are not checked. make runs with the
# Makefile's own defaults: none of its variables comes from the
# environment. A recipe line that make runs even with -n (a build that
# shares its jobs) would reach the checkout's build folders: they are named
# anew under TMPDIR, where the default's name still ends each path, and
# cmake is `true`. Called by CTest with SOURCE_DIR and MAKE set.
cmake_minimum_required(VERSION 3.20)
set(unset --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL)
file(STRINGS "${SOURCE_DIR}/Makefile" defaults REGEX "^[A-Z][A-Z0-9_]*[ \t]*\\?=")
foreach(line IN LISTS defaults)
  string(REGEX REPLACE "[ \t]*\\?=.*" "" name "${line}")
  list(APPEND unset "--unset=${name}")
endforeach()
set(scratch CMAKE=true)
foreach(folder BUILD_DIR=build TEST_BUILD_DIR=build-test ASAN_BUILD_DIR=build-asan
               BENCH_BUILD_DIR=build-bench COVERAGE_BUILD_DIR=build-coverage)
  string(REPLACE "=" "=$ENV{TMPDIR}/" folder "${folder}")
  list(APPEND scratch "${folder}")
endforeach()
file(READ "${SOURCE_DIR}/README.md" readme)
string(FIND "${readme}" "\n## Targets and subcommands\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"Targets and subcommands\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
string(REGEX MATCH "\n\\| make target \\|[^\n]*\n\\|[-|]+\\|\n(\\|[^\n]*\n)+" table "${section}")
string(REPLACE ";" "," table "${table}")
string(REPLACE "\n" ";" rows "${table}")
set(checked 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^\\| `make")
    continue()
  endif()
  string(REGEX MATCH "^\\|([^|]|\\\\\\|)*\\|" first "${row}")
  string(REGEX MATCHALL "`make( [a-z][-a-z]*)?" targets "${first}")
  string(REGEX MATCHALL "`build(-[a-z]+)?/[^`<>]*\\.[a-z]+`" paths "${row}")
  foreach(target IN LISTS targets)
    string(REGEX REPLACE "^`make ?" "" target "${target}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${unset} "${MAKE}" -n -C "${SOURCE_DIR}" ${scratch} ${target}
                    RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "make -n ${target} ended with status ${status}:\n${error}")
    endif()
    foreach(path IN LISTS paths)
      string(REPLACE "`" "" path "${path}")
      string(FIND "${commands}" "${path}" named)
      if(named EQUAL -1)
        message(FATAL_ERROR "README.md says that make ${target} writes ${path}, which its "
                            "commands never name:\n${row}\n\nmake -n ${target}:\n${commands}")
      endif()
      math(EXPR checked "${checked} + 1")
    endforeach()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no path of README.md's table of targets was checked:\n${table}")
endif()
