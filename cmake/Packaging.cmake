# The Debian package and the .tar.gz built by `make package` (CPack): the
# command linked-demos and the three programs, the command's private folder
# (the clock fixer, find_second and the subcommands' scripts), the manual
# pages and the licence in Debian's machine-readable copyright format
# (share/doc/linked-demos/copyright), that is whatever the install rules put
# in place; the Debian package also holds its changelog and lintian's
# overrides. The test libraries have no install rule.
set(CPACK_PACKAGE_NAME linked-demos)
set(CPACK_PACKAGE_VERSION 1.0.0)
# The Debian revision of the package, the "-1" of 1.0.0-1; it must match the
# latest entry of cmake/changelog.Debian.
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
set(changelog "${PROJECT_SOURCE_DIR}/cmake/changelog.Debian")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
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
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in"
               "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")

include(CPack)
