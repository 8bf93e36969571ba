# Each make target that builds, run with a CXX other than the compiler that
# its existing build folder was configured with, must stop before anything
# runs, with status 2, naming both compilers and the command that clears the
# folder, since CMake would keep the folder's first compiler and build
# silently with it. The folder is a scratch one whose CMakeCache.txt names a
# stand-in compiler; CXX names another. Called by CTest with SOURCE_DIR,
# BUILD_DIR, CMAKE and MAKE set.
cmake_minimum_required(VERSION 3.20)
set(scratch "${BUILD_DIR}/compiler change check")
file(REMOVE_RECURSE "${scratch}")
foreach(compiler cc-one cc-two)
  file(WRITE "${scratch}/${compiler}" "#!/bin/sh\nexit 1\n")
  file(CHMOD "${scratch}/${compiler}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
set(cache "CMAKE_CXX_COMPILER:FILEPATH=${scratch}/cc-one\n")
file(WRITE "${scratch}/old build/CMakeCache.txt" "${cache}")

# Each case: the target and the variable of its build folder. make test
# has a second folder, the sanitizer build's, which must not be made; the
# programs' targets all build in BUILD_DIR.
set(cases "test:TEST_BUILD_DIR" "build:BUILD_DIR" "run:BUILD_DIR" "save:BUILD_DIR"
          "watch:BUILD_DIR" "draw:BUILD_DIR" "install:BUILD_DIR" "package:BUILD_DIR")
foreach(case IN LISTS cases)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 target)
  list(GET case 1 folder)
  execute_process(COMMAND "${CMAKE}" -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                          --unset=CXX
                          "${MAKE}" --no-print-directory -C "${SOURCE_DIR}" ${target}
                          "CXX=${scratch}/cc-two" "${folder}=${scratch}/old build"
                          "ASAN_BUILD_DIR=${scratch}/none" "PREFIX=${scratch}/none"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected "make ${target}: ${scratch}/old build was configured with ${scratch}/cc-one, \
not CXX=${scratch}/cc-two
make ${target}: CMake keeps a folder's first compiler; run this, then make ${target} again:
  rm -rf '${scratch}/old build'
")
  string(LENGTH "${expected}" length)
  string(SUBSTRING "${err}" 0 ${length} told)
  string(SUBSTRING "${err}" ${length} -1 rest)
  file(READ "${scratch}/old build/CMakeCache.txt" kept)
  if(NOT status EQUAL 2 OR NOT out STREQUAL ""
     OR NOT told STREQUAL expected OR NOT rest MATCHES "^make: \\*\\*\\* [^\n]* Error 2\n$"
     OR NOT kept STREQUAL cache OR EXISTS "${scratch}/none")
    message(FATAL_ERROR "make ${target} ended with status ${status}, printed\n${out}\nand told\n"
                        "${err}\nexpected status 2, no output and\n${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
