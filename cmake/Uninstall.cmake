# Removes what the last install of a build folder put in place, as its
# install_record.txt lists it (cmake/InstallRecord.cmake: the files, then
# the folders that the install made, under the prefix of that install),
# below the folder DESTDIR of the environment when it is set, as the install
# was, and says what it removed. Each file goes; each folder that the
# install made goes once it is empty, the deepest first, and so does the
# package's own documentation folder; a folder that holds anything else is
# kept. A file already gone is said and passed over; a file that cannot be
# removed fails. Called as
# cmake -DRECORD=<build>/install_record.txt -DDOC_FOLDER=<name> -P Uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${RECORD}")
  message(FATAL_ERROR "nothing to uninstall: ${RECORD} is missing (make install writes it)")
endif()
file(STRINGS "${RECORD}" listed)
set(folders)
foreach(file IN LISTS listed)
  if(file MATCHES "^(.+)/$")
    list(APPEND folders "$ENV{DESTDIR}${CMAKE_MATCH_1}")
    continue()
  endif()
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      message(FATAL_ERROR "not removed, a folder: ${file}")
    endif()
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "could not remove ${file}")
    endif()
    message("removed ${file}")
  else()
    message("already gone: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL DOC_FOLDER)
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
# A folder's path is longer than that of any folder above it.
set(by_depth)
foreach(folder IN LISTS folders)
  string(LENGTH "${folder}" length)
  string(LENGTH "0000000000${length}" digits)
  math(EXPR cut "${digits} - 10")
  string(SUBSTRING "0000000000${length}" ${cut} 10 key)
  list(APPEND by_depth "${key}${folder}")
endforeach()
list(SORT by_depth ORDER DESCENDING)
foreach(entry IN LISTS by_depth)
  string(SUBSTRING "${entry}" 10 -1 folder)
  file(GLOB inside LIST_DIRECTORIES true "${folder}/*")
  if(NOT inside AND IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(REMOVE_RECURSE "${folder}")
    message("removed ${folder}/")
  endif()
endforeach()
