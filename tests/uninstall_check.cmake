# Installs the build under a scratch DESTDIR and prefix whose paths hold
# blanks, then runs the build's uninstall target (make uninstall): each
# installed file must be named in a "removed" line and be gone, and so must
# every folder that the install made, the package's documentation folder
# among them, while the folders that were there before stay with what they
# hold. Each case shows one fault:
#   Fresh    nothing of the prefix is there: empty folders left behind;
#   Shared   the prefix's bin holds a file of another package and its
#            share/man/man1 is there, empty: folders removed that the
#            install did not make;
#   Packaged CPack builds the .tar.gz from the build between the install and
#            the uninstall, as make package does, and rewrites the build's
#            install_manifest.txt with its own staging folder: the
#            installed files left in place.
# Called by CTest with BUILD_DIR, CMAKE and CPACK set.
cmake_minimum_required(VERSION 3.20)
set(scratch "${BUILD_DIR}/uninstall check")
set(dest "${scratch}/dest dir")
set(prefix "/opt/linked demos")
foreach(case Fresh Shared Packaged)
  file(REMOVE_RECURSE "${scratch}")
  set(kept)
  if(case STREQUAL "Shared")
    set(kept "${dest}${prefix}/bin/another-program" "${dest}${prefix}/share/man/man1")
    file(WRITE "${dest}${prefix}/bin/another-program" "#!/bin/sh\n")
    file(MAKE_DIRECTORY "${dest}${prefix}/share/man/man1")
  endif()
  execute_process(COMMAND "${CMAKE}" -E env "DESTDIR=${dest}"
                          "${CMAKE}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(GLOB_RECURSE installed "${dest}/*")
  list(REMOVE_ITEM installed ${kept})
  list(LENGTH installed count)
  if(NOT status EQUAL 0 OR count LESS 7)
    message(FATAL_ERROR "${case}: cmake --install ended with status ${status} and put ${count} "
                        "files in place:\n${log}")
  endif()
  if(case STREQUAL "Packaged")
    execute_process(COMMAND "${CPACK}" -G TGZ --config "${BUILD_DIR}/CPackConfig.cmake"
                            -B "${scratch}/packages"
                    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${case}: cpack ended with status ${status}:\n${log}")
    endif()
  endif()
  execute_process(COMMAND "${CMAKE}" -E env "DESTDIR=${dest}"
                          "${CMAKE}" --build "${BUILD_DIR}" --target uninstall
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${case}: the uninstall target ended with status ${status}:\n${out}")
  endif()
  foreach(file IN LISTS installed)
    string(FIND "${out}" "removed ${file}\n" at)
    if(at EQUAL -1 OR EXISTS "${file}")
      message(FATAL_ERROR "${case}: the uninstall left ${file} or did not say it removed it:\n${out}")
    endif()
  endforeach()
  set(doc "${dest}${prefix}/share/doc/linked-demos")
  if(EXISTS "${doc}")
    message(FATAL_ERROR "${case}: the uninstall left the folder ${doc}:\n${out}")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true "${dest}/*")
  set(wanted)
  foreach(path IN LISTS kept)
    # What was there, and the folders above it.
    while(NOT path STREQUAL dest)
      list(APPEND wanted "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES wanted)
  list(SORT wanted)
  list(SORT left)
  if(NOT "${left}" STREQUAL "${wanted}")
    list(JOIN left "\n  " left)
    list(JOIN wanted "\n  " wanted)
    message(FATAL_ERROR "${case}: the uninstall left:\n  ${left}\nexpected:\n  ${wanted}\n"
                        "It said:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
