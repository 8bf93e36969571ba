# The record of an install that `make uninstall` reads, install_record.txt in
# the build folder: each file that the install put in place, then each
# folder that it made, with a "/" after it, one a line, under the prefix of
# that install and without its DESTDIR, as CMake's install_manifest.txt
# lists files. The install's first step notes which of the folders that it
# installs into, and of those above them, are missing; its last step writes
# the record. Only an install by `cmake --install` (make install) writes
# it: CPack's installs into its own staging folders, which also rewrite
# install_manifest.txt, leave it as it is.
#
# Included by the root CMakeLists.txt, which calls demo_install_record_begin()
# before its first install rule and demo_install_record_end(<folders...>)
# after its last, with the folders that the install rules put files into,
# relative to the prefix.

set(demo_install_record "${PROJECT_BINARY_DIR}/install_record.txt")
set(demo_install_folders "${PROJECT_BINARY_DIR}/InstallFolders.cmake")

function(demo_install_record_begin)
  install(CODE "include(\"${demo_install_folders}\")
demo_missing_folders(demo_made_folders)")
endfunction()

function(demo_install_record_end)
  # The script of the first step: the folders, and the function that finds
  # those missing, as the install sees them under its prefix and DESTDIR.
  file(WRITE "${demo_install_folders}" "set(demo_install_folders [==[${ARGN}]==])
# Sets `out` to each of the install's folders that is missing, and each
# missing folder above it, below the root.
function(demo_missing_folders out)
  set(missing)
  foreach(folder IN LISTS demo_install_folders)
    if(NOT IS_ABSOLUTE \"\${folder}\")
      set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endif()
    cmake_path(SET folder NORMALIZE \"\${folder}\")
    string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" folder \"\${folder}\")
    while(NOT folder STREQUAL \"/\" AND NOT IS_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
      list(APPEND missing \"\${folder}\")
      get_filename_component(folder \"\${folder}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  set(\${out} \"\${missing}\" PARENT_SCOPE)
endfunction()
")
  install(CODE "if(DEFINED CMAKE_SCRIPT_MODE_FILE AND NOT CMAKE_INSTALL_COMPONENT)
  set(demo_record \${CMAKE_INSTALL_MANIFEST_FILES})
  foreach(folder IN LISTS demo_made_folders)
    list(APPEND demo_record \"\${folder}/\")
  endforeach()
  list(JOIN demo_record \"\\n\" demo_record)
  file(WRITE \"${demo_install_record}\" \"\${demo_record}\\n\")
endif()")
endfunction()
