# make test with a CXX other than the compiler that an existing test build
# folder was configured with must stop before anything runs, with status 2,
# naming both compilers and the command that clears the folder. The folder
# is a scratch one whose CMakeCache.txt names a stand-in compiler; CXX names
# another. Called by CTest with SOURCE_DIR, BUILD_DIR, CMAKE and MAKE set.
cmake_minimum_required(VERSION 3.20)
set(scratch "${BUILD_DIR}/compiler change check")
file(REMOVE_RECURSE "${scratch}")
foreach(compiler cc-one cc-two)
  file(WRITE "${scratch}/${compiler}" "#!/bin/sh\nexit 1\n")
  file(CHMOD "${scratch}/${compiler}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
set(cache "CMAKE_CXX_COMPILER:FILEPATH=${scratch}/cc-one\n")
file(WRITE "${scratch}/old build/CMakeCache.txt" "${cache}")
execute_process(COMMAND "${CMAKE}" -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                        --unset=CXX
                        "${MAKE}" --no-print-directory -C "${SOURCE_DIR}" test
                        "CXX=${scratch}/cc-two"
                        "TEST_BUILD_DIR=${scratch}/old build" "ASAN_BUILD_DIR=${scratch}/none"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "make test: ${scratch}/old build was configured with ${scratch}/cc-one, \
not CXX=${scratch}/cc-two
make test: CMake keeps a folder's first compiler; run this, then make test again:
  rm -rf '${scratch}/old build'
")
string(LENGTH "${expected}" length)
string(SUBSTRING "${err}" 0 ${length} told)
string(SUBSTRING "${err}" ${length} -1 rest)
file(READ "${scratch}/old build/CMakeCache.txt" kept)
if(NOT status EQUAL 2 OR NOT out STREQUAL ""
   OR NOT told STREQUAL expected OR NOT rest MATCHES "^make: \\*\\*\\* [^\n]* Error 2\n$"
   OR NOT kept STREQUAL cache OR EXISTS "${scratch}/none")
  message(FATAL_ERROR "make test ended with status ${status}, printed\n${out}\nand told\n${err}\n"
                      "expected status 2, no output and\n${expected}")
endif()
file(REMOVE_RECURSE "${scratch}")
