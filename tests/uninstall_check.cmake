# Installs the build under a scratch DESTDIR and prefix whose paths hold
# blanks, then runs the build's uninstall target (make uninstall): each
# installed file must be named in a "removed" line and be gone, and the
# package's documentation folder with it. Called by CTest with BUILD_DIR and
# CMAKE set.
cmake_minimum_required(VERSION 3.20)
set(scratch "${BUILD_DIR}/uninstall check")
set(dest "${scratch}/dest dir")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CMAKE}" -E env "DESTDIR=${dest}"
                        "${CMAKE}" --install "${BUILD_DIR}" --prefix "/opt/linked demos"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB_RECURSE installed "${dest}/*")
list(LENGTH installed count)
if(NOT status EQUAL 0 OR count LESS 7)
  message(FATAL_ERROR "cmake --install ended with status ${status} and put ${count} files "
                      "in place:\n${log}")
endif()
execute_process(COMMAND "${CMAKE}" -E env "DESTDIR=${dest}"
                        "${CMAKE}" --build "${BUILD_DIR}" --target uninstall
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the uninstall target ended with status ${status}:\n${out}")
endif()
foreach(file IN LISTS installed)
  string(FIND "${out}" "removed ${file}\n" at)
  if(at EQUAL -1 OR EXISTS "${file}")
    message(FATAL_ERROR "the uninstall left ${file} or did not say it removed it:\n${out}")
  endif()
endforeach()
set(doc "${dest}/opt/linked demos/share/doc/linked-demos")
if(EXISTS "${doc}")
  message(FATAL_ERROR "the uninstall left the folder ${doc}:\n${out}")
endif()
file(GLOB_RECURSE left "${dest}/*")
if(left)
  message(FATAL_ERROR "the uninstall left:\n${left}")
endif()
file(REMOVE_RECURSE "${scratch}")
