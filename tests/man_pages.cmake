# Renders each manual page of the build with groff's man macros and every
# warning on, and checks it with mandoc's linter; any text on standard error
# or from the linter, a failed run or a page without one of its sections
# fails. Each built page must be its source in man/, byte for byte, so that
# `man -l man/<page>` shows what is installed, and its footer must name
# linked-demos VERSION. Called by CTest with
# GROFF, MANDOC, PAGES (the built pages' full paths), SOURCE_DIR and VERSION
# set.
if(NOT GROFF)
  message(FATAL_ERROR "groff was not found: install the Debian package groff")
endif()
if(NOT MANDOC)
  message(FATAL_ERROR "mandoc was not found: install the Debian package mandoc")
endif()
set(sections NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES)
foreach(page IN LISTS PAGES)
  get_filename_component(name "${page}" NAME)
  file(READ "${page}" built)
  file(READ "${SOURCE_DIR}/man/${name}" source)
  if(NOT built STREQUAL source)
    message(FATAL_ERROR "${page} is not man/${name} as it is in the tree")
  endif()
  execute_process(COMMAND "${GROFF}" -man -ww -Tutf8 -P-cbou "${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff failed on ${name} with status ${status}:\n${warnings}")
  endif()
  if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff warns on ${name}:\n${warnings}")
  endif()
  execute_process(COMMAND "${MANDOC}" -Tlint "${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
  if(NOT status EQUAL 0 OR NOT findings STREQUAL "")
    message(FATAL_ERROR "mandoc -Tlint finds on ${name} (status ${status}):\n${findings}")
  endif()
  if(NOT rendered MATCHES "\nlinked-demos ${VERSION} +[^\n]*[A-Z_]+\\(1\\)\n*$")
    message(FATAL_ERROR "${name}'s footer does not name linked-demos ${VERSION}:\n${rendered}")
  endif()
  foreach(section IN LISTS sections)
    if(NOT rendered MATCHES "\n${section}\n")
      message(FATAL_ERROR "${name} has no ${section} section")
    endif()
  endforeach()
endforeach()
