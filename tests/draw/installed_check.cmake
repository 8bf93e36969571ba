# The installed command's page: installs the build into a scratch prefix
# whose path holds a blank, draws a three-node run with the installed
# linked-demos, and plays the page from the disk in headless Chromium
# (browser/drive.js): the folder holds the page, with the draw's list of
# it, and the page loads nothing from elsewhere and steps to its last
# display, the tenth, under the End key. Called by CTest with BUILD_DIR,
# NODE, DRIVE_JS, CHROMIUM and REQUIRED set: without node, chromium or the
# npm package playwright-core beside DRIVE_JS, the test is skipped, or
# fails when REQUIRED is on.
cmake_minimum_required(VERSION 3.20)
get_filename_component(modules "${DRIVE_JS}" DIRECTORY)
set(missing)
foreach(program NODE CHROMIUM)
  if(NOT ${program} OR NOT EXISTS "${${program}}")
    string(TOLOWER ${program} name)
    list(APPEND missing ${name})
  endif()
endforeach()
if(NOT EXISTS "${modules}/node_modules/playwright-core/package.json")
  list(APPEND missing "playwright-core (npm ci --prefix '${modules}')")
endif()
if(missing)
  list(JOIN missing ", " missing)
  set(reason "the installed page's test needs ${missing}; scripts/prerequisites test installs them")
  if(REQUIRED)
    message(FATAL_ERROR "${reason}")
  endif()
  message("skipped: ${reason}")
  return()
endif()
set(prefix "${BUILD_DIR}/draw install check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(page "${prefix}/page")
execute_process(COMMAND "${prefix}/bin/linked-demos" draw --nodes 3 --out "${page}"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the installed linked-demos draw ended with ${status}:\n${said}${errors}")
endif()
# The page alone, beside the list of what the draw put there.
file(GLOB written RELATIVE "${page}" "${page}/*" "${page}/.*")
list(SORT written)
file(READ "${page}/.linked-demos-draw" drawn)
if(NOT written STREQUAL ".linked-demos-draw;index.html" OR NOT drawn STREQUAL "index.html\n")
  message(FATAL_ERROR "the folder holds ${written}, listing ${drawn}, not index.html alone")
endif()
file(WRITE "${prefix}/actions.txt" "open\nsnap first\nkey End\nsnap last\n")
get_filename_component(browser_dir "${CHROMIUM}" DIRECTORY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PATH=${browser_dir}:/usr/bin:/bin"
                        "${NODE}" "${DRIVE_JS}" "${page}/index.html" "${prefix}/actions.txt"
                        "${prefix}/frames.txt"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drive.js ended with ${status}:\n${errors}")
endif()
file(STRINGS "${prefix}/frames.txt" records)
foreach(wanted "first\tposition\tdisplay 1 of 10" "last\tposition\tdisplay 10 of 10"
               "last\tevent\tMove 7 of 7: " "page\terrors\t")
  set(found OFF)
  foreach(record IN LISTS records)
    string(FIND "${record}" "${wanted}" at)
    if(at EQUAL 0)
      set(found ON)
    endif()
  endforeach()
  if(NOT found)
    string(REPLACE "\t" " | " shown "${wanted}")
    message(FATAL_ERROR "the page played no record \"${shown}\":\n${records}")
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}")
