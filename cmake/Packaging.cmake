# The Debian package and the .tar.gz built by `make package` (CPack): the
# three programs and their manual pages, that is whatever the install rules
# put in place. The clock fixer and the test libraries have no install rule.
set(CPACK_PACKAGE_NAME linked-demos)
set(CPACK_PACKAGE_VERSION 1.0.0)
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

include(CPack)
