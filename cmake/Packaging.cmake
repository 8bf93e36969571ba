# The Debian package and the .tar.gz built by `make package` (CPack): the
# command linked-demos and the three programs, the command's private folder
# (the clock fixer, find_second and the subcommands' scripts), the manual
# pages and the licence in Debian's machine-readable copyright format
# (share/doc/linked-demos/copyright), that is whatever the install rules put
# in place; the Debian package also holds its changelog and lintian's
# overrides. The test libraries have no install rule.
set(CPACK_PACKAGE_NAME linked-demos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision of the package, the "-1" of 1.0.0-1, which the latest
# entry of the changelog (cmake/changelog.Debian, configured) carries.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Seed 9dd23845 maintainers")
set(CPACK_PACKAGE_CONTACT
    "Seed 9dd23845 maintainers <maintainers@users.noreply.c-seed-9dd23845.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "demonstrations of linked structures made of heap nodes")
set(CPACK_PACKAGE_DESCRIPTION
    "Three small console programs, each showing one data structure made of heap
nodes linked by pointers: list_xor prints two random lists of two-letter texts
and their symmetric difference; list_hanoi sorts a random tagged list and
moves it by the Towers of Hanoi, printing the three towers side by side;
bst_demo runs a fixed script on a binary search tree with parent links.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME
    "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The copyright file holds the licence's terms from LICENSE, each line
# indented by one blank and each empty line written as " .".
set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME}")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" LICENSE_TERMS)
string(FIND "${LICENSE_TERMS}" "Permission is hereby granted" at)
string(SUBSTRING "${LICENSE_TERMS}" ${at} -1 LICENSE_TERMS)
string(STRIP "${LICENSE_TERMS}" LICENSE_TERMS)
string(REPLACE "\n\n" "\n.\n" LICENSE_TERMS "${LICENSE_TERMS}")
string(REPLACE "\n" "\n " LICENSE_TERMS " ${LICENSE_TERMS}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/copyright.in" "${PROJECT_BINARY_DIR}/doc/copyright" @ONLY)
set(changelog "${PROJECT_BINARY_DIR}/doc/changelog.Debian")
configure_file("${PROJECT_SOURCE_DIR}/cmake/changelog.Debian" "${changelog}" @ONLY)
execute_process(COMMAND "${GZIP_PROGRAM}" -9 -n -c "${changelog}"
                OUTPUT_FILE "${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz"
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${PROJECT_BINARY_DIR}/doc/copyright" DESTINATION "${doc_dir}")

# The files of the Debian package alone, in a component that a plain install
# leaves out: the changelog, and what lintian is told to pass over (and why,
# in the file).
install(FILES "${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz" DESTINATION "${doc_dir}"
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/cmake/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME "${CPACK_PACKAGE_NAME}"
        COMPONENT debian EXCLUDE_FROM_ALL)
# git makes the source package of a git checkout (CPackProjectConfig.cmake.in).
find_program(GIT_PROGRAM git)
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in"
               "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")

# The source package (cpack --config CPackSourceConfig.cmake, or the
# package_source target), linked-demos-<version>-Source.tar.gz: in a git
# checkout, the files tracked in its last commit, as `make dist` writes
# them into linked-demos-<version>.tar.gz (CPackProjectConfig.cmake.in);
# elsewhere the source tree without git's files, the browser tests' npm
# package (installed into tests/draw/browser/node_modules), the build
# folders (build/ and build-*/ beside the sources, and this one wherever it
# is) and editors' leftovers.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-Source")
# CPack reads the list back as CMake code, which takes one level of
# backslashes: each regular expression's escape is written doubled, the
# special characters of the two folders' paths included.
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\\\\\1" source_pattern "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\\\\\1" binary_pattern "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${source_pattern}/\\\\.git(/|$)"
    "^${source_pattern}/build(-[^/]*)?/"
    "^${source_pattern}/b-[^/]*/"
    "^${source_pattern}/tests/draw/browser/node_modules/"
    "^${binary_pattern}/"
    "~$" "\\\\.sw[op]$" "/\\\\.#")

include(CPack)
