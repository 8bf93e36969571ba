# Counts the instructions that two builds of list_hanoi run at one second
# with the clock fixer, under callgrind: SHIPPED, the program that make,
# make install and make package build, and MEASURED, the one that make bench
# times. Prints one line with both counts and their ratio; fails when they
# differ by more than 1 %, when either run fails, when the two print other
# bytes, or when a run is not that of the second: the fixer could not be
# preloaded, or the list is not of NODES nodes. The outputs and callgrind's
# logs are kept in WORK while it runs.
# Called as cmake -DVALGRIND=<valgrind> -DSHIPPED=<list_hanoi> -DMEASURED=<list_hanoi>
#                 -DFIXER=<libfixed_time.so> -DSECOND=<seconds> -DNODES=<n> -DWORK=<folder>
#                 -P ShippedInstructions.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT VALGRIND)
  message(FATAL_ERROR "valgrind was not found: install the Debian package valgrind")
endif()
foreach(program IN ITEMS "${SHIPPED}" "${MEASURED}")
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "no ${program} to count the instructions of")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs the list_hanoi at `program` at SECOND under callgrind, its output into
# WORK/<name>.out; sets `<name>_instructions` to the instructions counted.
function(count_instructions name program)
  set(log "${WORK}/${name}.callgrind")
  # The loader splits LD_PRELOAD at blanks: it holds the fixer's name, found
  # along LD_LIBRARY_PATH, which splits at colons and semicolons only.
  get_filename_component(fixer_folder "${FIXER}" DIRECTORY)
  get_filename_component(fixer_name "${FIXER}" NAME)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "FIXED_TIME=${SECOND}"
                          "LD_LIBRARY_PATH=${fixer_folder}" "LD_PRELOAD=${fixer_name}"
                          "${VALGRIND}" --tool=callgrind "--callgrind-out-file=${WORK}/${name}.data"
                          "--log-file=${log}" "${program}"
                  OUTPUT_FILE "${WORK}/${name}.out" ERROR_VARIABLE error RESULT_VARIABLE status)
  file(READ "${log}" told)
  if(NOT status EQUAL 0 OR error MATCHES "cannot be preloaded")
    message(FATAL_ERROR "${program} under callgrind, with the clock fixer ${FIXER} preloaded, "
                        "ended with status ${status}:\n${error}${told}")
  endif()
  file(STRINGS "${WORK}/${name}.out" length REGEX "^Length of linked list is: ")
  if(NOT length STREQUAL "Length of linked list is: ${NODES}")
    message(FATAL_ERROR "${program} did not run at second ${SECOND}, whose list has ${NODES} "
                        "nodes, with the clock fixer ${FIXER}: ${length}")
  endif()
  if(NOT told MATCHES "\n==[0-9]+== Collected : ([0-9]+)\n")
    message(FATAL_ERROR "callgrind counted no instructions of ${program}:\n${told}")
  endif()
  set(${name}_instructions ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

count_instructions(shipped "${SHIPPED}")
count_instructions(measured "${MEASURED}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/shipped.out" "${WORK}/measured.out"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} and ${MEASURED} print different runs at second ${SECOND}")
endif()
file(REMOVE_RECURSE "${WORK}")

# The ratio in thousandths, rounded, and the difference in tenths of a
# percent: CMake's arithmetic is on integers.
math(EXPR permille "(${shipped_instructions} * 1000 + ${measured_instructions} / 2) / ${measured_instructions}")
math(EXPR whole "${permille} / 1000")
math(EXPR fraction "${permille} % 1000")
string(PREPEND fraction "00")
string(REGEX MATCH "...$" fraction "${fraction}")
set(line "list_hanoi at second ${SECOND}, instructions (callgrind): shipped ${shipped_instructions} "
         "(${SHIPPED}), measured ${measured_instructions} (${MEASURED}), ratio ${whole}.${fraction}")
string(JOIN "" line ${line})
math(EXPR gap "${shipped_instructions} - ${measured_instructions}")
if(gap LESS 0)
  math(EXPR gap "-(${gap})")
endif()
math(EXPR gap_hundredfold "${gap} * 100")
if(gap_hundredfold GREATER measured_instructions)
  message("${line}")
  message(FATAL_ERROR "The two are more than 1 % apart: the bench's figures are not those of the "
                      "shipped program. Each build folder's CMakeCache.txt tells its compiler, "
                      "build type and flags (CMAKE_CXX_COMPILER, CMAKE_BUILD_TYPE, CMAKE_CXX_FLAGS*).")
endif()
message("${line}: within 1 %, the bench measures what ships")
