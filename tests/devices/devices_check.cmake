# The machine's /dev/null, /dev/zero and /dev/full must be the character
# devices 1,3, 1,5 and 1,7 when the suite starts and still the devices they
# were when it ends: a test that replaced one (a file written over
# /dev/null) has broken every program of the machine that writes there.
# MODE record, the suite's first test: checks them and writes what they are
# into RECORD. MODE check, its last: compares them with RECORD and with the
# devices they must be, and fails naming each that changed and the command
# that makes it again. Only their status is read (stat), none is opened.
# Called by CTest with MODE, RECORD and STAT set.
cmake_minimum_required(VERSION 3.20)
set(devices "/dev/null:1:3" "/dev/zero:1:5" "/dev/full:1:7")

# Sets `out` to what the node at `path` is: "character device 1:3" for
# that device, or its kind as stat names it.
function(what_is path out)
  execute_process(COMMAND "${STAT}" -c "%f %t %T %F" "${path}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE what ERROR_VARIABLE error
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    string(STRIP "${error}" error)
    set(what "missing (${error})")
  elseif(what MATCHES "^([0-9a-f]+) ([0-9a-f]+) ([0-9a-f]+) (.*)$")
    # stat writes the mode and the numbers in hexadecimal; a character
    # device's type bits are 0x2000.
    set(kind "${CMAKE_MATCH_4}")
    math(EXPR type "(0x${CMAKE_MATCH_1} >> 12) & 15")
    math(EXPR major "0x${CMAKE_MATCH_2}")
    math(EXPR minor "0x${CMAKE_MATCH_3}")
    if(type EQUAL 2)
      set(what "character device ${major}:${minor}")
    else()
      set(what "${kind}")
    endif()
  endif()
  set(${out} "${what}" PARENT_SCOPE)
endfunction()

set(now)
set(wrong)
foreach(device IN LISTS devices)
  string(REPLACE ":" ";" device "${device}")
  list(GET device 0 path)
  list(GET device 1 major)
  list(GET device 2 minor)
  what_is("${path}" what)
  list(APPEND now "${path}=${what}")
  if(NOT what STREQUAL "character device ${major}:${minor}")
    list(APPEND wrong "${path} is ${what}, not the character device ${major},${minor}; as root, \
rm -f ${path} && mknod -m 666 ${path} c ${major} ${minor} makes it again")
  endif()
endforeach()

if(MODE STREQUAL "record")
  file(WRITE "${RECORD}" "${now}")
  if(wrong)
    list(JOIN wrong "\n" wrong)
    message(FATAL_ERROR "The machine's devices are broken before the suite starts, so no test "
                        "runs:\n${wrong}")
  endif()
elseif(MODE STREQUAL "check")
  if(NOT EXISTS "${RECORD}")
    message(FATAL_ERROR "${RECORD} is missing: the suite's first test did not record the devices")
  endif()
  file(READ "${RECORD}" before)
  foreach(entry IN LISTS before)
    if(NOT entry IN_LIST now)
      list(APPEND wrong "at the suite's start: ${entry}")
    endif()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n" wrong)
    message(FATAL_ERROR "A test of this suite changed the machine's devices:\n${wrong}")
  endif()
else()
  message(FATAL_ERROR "MODE is record or check, not \"${MODE}\"")
endif()
