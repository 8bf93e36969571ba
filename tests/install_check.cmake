# Installs the build into a scratch prefix whose path holds a blank and checks
# that each program lands in its bin folder and its manual page in
# share/man/man1; those whose output is small whatever the clock (all but
# list_hanoi) are run too. Called by CTest with BUILD_DIR and PROGRAMS set.
set(prefix "${BUILD_DIR}/install check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(program IN LISTS PROGRAMS)
  set(path "${prefix}/bin/${program}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${program} was not installed in ${prefix}/bin")
  endif()
  if(NOT EXISTS "${prefix}/share/man/man1/${program}.1.gz")
    message(FATAL_ERROR "the manual page of ${program} was not installed in ${prefix}/share/man/man1")
  endif()
  if(NOT program STREQUAL "list_hanoi")
    execute_process(COMMAND "${path}" RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "installed ${program} ended with status ${status}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}")
