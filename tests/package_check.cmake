# Builds the packages into a scratch folder with CPack, then checks the .deb's
# contents and fields and the .tar.gz's contents: linked-demos and the three
# programs, the manual pages, the command's private folder (PRIVATE_DIR,
# holding PRIVATE_FILES) and the copyright file, nothing else, and in the .deb also
# the changelog and lintian's overrides. lintian checks the .deb, info tags shown: any error, any
# warning, any hardening tag or an unneeded section left in a program fails.
# The packaged bst_demo is run, each packaged page is compared with the
# build's, the copyright file's terms with LICENSE and the changelog with the
# build's, whose latest entry is the package's version. CPack and lintian
# keep their temporary files in the scratch folder, which goes at the end.
# Called by CTest with BUILD_DIR, SOURCE_DIR, CPACK, PROGRAMS, PRIVATE_DIR,
# PRIVATE_FILES, DPKG_DEB, LINTIAN, HARDENED (true when the programs are
# built with the hardening flags) and FORTIFIED (1 when they can call the
# checked functions) set.
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb was not found: install the Debian package dpkg")
endif()
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian was not found: install the Debian package lintian")
endif()
set(scratch "${BUILD_DIR}/package-check")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}/tmp")
set(ENV{TMPDIR} "${scratch}/tmp")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${scratch}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed with status ${status}:\n${log}")
endif()
file(GLOB deb "${scratch}/*.deb")
file(GLOB tgz "${scratch}/*.tar.gz")
list(LENGTH deb debs)
list(LENGTH tgz tgzs)
if(NOT debs EQUAL 1 OR NOT tgzs EQUAL 1)
  message(FATAL_ERROR "cpack made ${debs} .deb and ${tgzs} .tar.gz files:\n${log}")
endif()

set(expected bin/linked-demos share/man/man1/linked-demos.1.gz)
foreach(program IN LISTS PROGRAMS)
  list(APPEND expected "bin/${program}" "share/man/man1/${program}.1.gz")
endforeach()
foreach(file IN LISTS PRIVATE_FILES)
  list(APPEND expected "${PRIVATE_DIR}/${file}")
endforeach()
list(APPEND expected share/doc/linked-demos/copyright)
list(SORT expected)
# The .deb alone also holds its changelog and lintian's overrides.
set(expected_deb ${expected} share/doc/linked-demos/changelog.Debian.gz
                 share/lintian/overrides/linked-demos)
list(SORT expected_deb)

# Keeps the files of a listing (`dpkg-deb -c` or `tar tzvf`, one entry a
# line, the path last), each path with the part before `strip` cut off.
function(listed_files listing strip out)
  string(REPLACE "\n" ";" lines "${listing}")
  set(files)
  foreach(line IN LISTS lines)
    if(line MATCHES "^-.* ${strip}([^ ]+)$")
      list(APPEND files "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${DPKG_DEB}" -c "${deb}" RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed on ${deb}")
endif()
listed_files("${listing}" "\\./usr/" files)
if(NOT files STREQUAL expected_deb)
  message(FATAL_ERROR "the .deb holds:\n${listing}\nexpected under ./usr/: ${expected_deb}")
endif()

execute_process(COMMAND tar tzvf "${tgz}" RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tar could not list ${tgz}")
endif()
listed_files("${listing}" "[^/]+/" files)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the .tar.gz holds:\n${listing}\nexpected: ${expected}")
endif()

# Each field must be there and match; Depends comes from dpkg-shlibdeps.
set(fields
  "Package=^linked-demos$"
  "Version=^[0-9]+\\.[0-9]+\\.[0-9]+-[0-9]+$"
  "Architecture=^[a-z0-9]+$"
  "Maintainer=^[^<]+ <[^>]+@[^>]+>$"
  "Section=^misc$"
  "Depends=(^|, )libc6 \\(>= [0-9.]+\\)"
  "Description=^demonstrations of linked structures made of heap nodes\n .*list_xor.*list_hanoi.*bst_demo")
foreach(entry IN LISTS fields)
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} field)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${entry}" ${at} -1 pattern)
  execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" "${field}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE value)
  string(REGEX REPLACE "\n$" "" value "${value}")
  if(NOT status EQUAL 0 OR NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "the .deb's field ${field} is \"${value}\", expected to match ${pattern}")
  endif()
endforeach()

# The examples of the manual pages need nothing beyond the package, nor
# does linked-demos draw, whose page holds all that it shows.
execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" Suggests OUTPUT_VARIABLE suggests
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT suggests STREQUAL "")
  message(FATAL_ERROR "the .deb suggests \"${suggests}\", where it needs nothing more")
endif()

execute_process(COMMAND "${LINTIAN}" --display-info --fail-on none "${deb}"
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE lintian_log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian failed with status ${status}:\n${tags}${lintian_log}")
endif()
# A build without the hardening flags (a coverage build) is not checked for
# them. Where the build cannot call the C library's checked functions,
# lintian cannot find them: in an unoptimised build, which _FORTIFY_SOURCE
# needs, and in a clang build, since glibc (2.36) has a checked printf for
# GCC alone (it needs GCC's __builtin_va_arg_pack).
if(NOT HARDENED)
  string(REGEX REPLACE "(^|\n)I: [^ ]+: hardening-[^\n]*" "" tags "${tags}")
elseif(NOT FORTIFIED)
  string(REGEX REPLACE "(^|\n)I: [^ ]+: hardening-no-fortify-functions [^\n]*" "" tags "${tags}")
endif()
if(tags MATCHES "(^|\n)([EW]: |[A-Z]: [^ ]+: (hardening-|binary-has-unneeded-section))")
  message(FATAL_ERROR "lintian finds in ${deb}:\n${tags}")
endif()

# What a user gets from the package: a program that runs and pages that are
# the sources.
set(unpacked "${scratch}/unpacked")
execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${unpacked}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed on ${deb}")
endif()
execute_process(COMMAND "${unpacked}/usr/bin/bst_demo" RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "65 \n\n70 66 68 67 71 72 \n70 68 67 71 72 \n")
  message(FATAL_ERROR "the packaged bst_demo ended with status ${status} and printed:\n${out}")
endif()
# The packaged command finds its programs and its private folder: a run
# of three nodes, and a saved run of five.
execute_process(COMMAND "${unpacked}/usr/bin/linked-demos" run --nodes 3
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "\nLength of linked list is: 3\n")
  message(FATAL_ERROR "the packaged linked-demos run --nodes 3 ended with status ${status}:\n${out}")
endif()
execute_process(COMMAND "${unpacked}/usr/bin/linked-demos" save --nodes 5 --out "${scratch}/five.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(STRINGS "${scratch}/five.txt" length REGEX "^Length of linked list is: ")
if(NOT status EQUAL 0 OR NOT length STREQUAL "Length of linked list is: 5")
  message(FATAL_ERROR "the packaged linked-demos save --nodes 5 ended with status ${status}:\n${out}")
endif()
foreach(program IN LISTS PROGRAMS ITEMS linked-demos)
  execute_process(COMMAND gzip -dc "${unpacked}/usr/share/man/man1/${program}.1.gz"
                  OUTPUT_FILE "${scratch}/${program}.1" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not read the packaged page of ${program}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${scratch}/${program}.1" "${BUILD_DIR}/man/${program}.1"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packaged page of ${program} differs from ${BUILD_DIR}/man/${program}.1")
  endif()
endforeach()

set(doc "${unpacked}/usr/share/doc/linked-demos")
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(FIND "${licence}" "Permission is hereby granted" at)
string(SUBSTRING "${licence}" ${at} -1 terms)
file(READ "${doc}/copyright" copyright)
string(FIND "${copyright}" "License: Expat\n " at REVERSE)
math(EXPR at "${at} + 16")
string(SUBSTRING "${copyright}" ${at} -1 packaged_terms)
string(REPLACE "\n .\n" "\n\n" packaged_terms "${packaged_terms}")
string(REPLACE "\n " "\n" packaged_terms "${packaged_terms}")
if(NOT packaged_terms STREQUAL terms)
  message(FATAL_ERROR "the packaged copyright file's terms are not those of LICENSE:\n${copyright}")
endif()

execute_process(COMMAND gzip -dc "${doc}/changelog.Debian.gz" RESULT_VARIABLE status
                OUTPUT_VARIABLE changelog)
file(READ "${BUILD_DIR}/doc/changelog.Debian" source_changelog)
execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" Version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT changelog STREQUAL source_changelog
   OR NOT changelog MATCHES "^linked-demos \\(${version}\\) ")
  message(FATAL_ERROR "the packaged changelog of version ${version} differs from "
                      "${BUILD_DIR}/doc/changelog.Debian or does not begin with that version:\n"
                      "${changelog}")
endif()
file(REMOVE_RECURSE "${scratch}")
