# Writes ARCHIVE, a .tar.gz of the files that git tracks in SOURCE_DIR's
# commit HEAD under the folder PREFIX/, and says where it is; uncommitted
# changes are left out, and said to be. Called as
# cmake -DGIT=<git> -DSOURCE_DIR=<dir> -DPREFIX=<name> -DARCHIVE=<file> -P Dist.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT GIT)
  message(FATAL_ERROR "make dist needs git (Debian package git) and a git checkout")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short HEAD
                RESULT_VARIABLE status OUTPUT_VARIABLE commit ERROR_VARIABLE error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make dist needs a git checkout; ${SOURCE_DIR} is none:\n${error}")
endif()
get_filename_component(folder "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" archive --format=tar.gz "--prefix=${PREFIX}/"
                        "--output=${ARCHIVE}" HEAD
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  file(REMOVE "${ARCHIVE}")
  message(FATAL_ERROR "git archive failed with status ${status}:\n${error}")
endif()
message("${ARCHIVE}: the files tracked in commit ${commit}")
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changed)
if(NOT changed STREQUAL "")
  message("(uncommitted changes are not in it)")
endif()
