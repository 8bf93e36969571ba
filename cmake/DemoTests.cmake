# demo_tests(<program> SUITE <Name> UNIT <sources...> PROGRAM <sources...>
#            [UNIT_LINK_OPTIONS <options...>] [SANITIZED_ENV <VAR=value...>])
#
# Adds a program's two test executables, both run through CTest:
# <program>_unit_tests, the operations in process, in every build; and
# <program>_program_tests, the built program end to end with the preloaded
# clock fixer and allocation and write failure injectors, in the ordinary
# build only (the sanitizer owns the allocator), which finds the program
# through the compile definition <PROGRAM>_BIN. A sanitizer build runs the
# instrumented program once instead, as <Name>Sanitized.CompleteRun, in
# SANITIZED_ENV; a library of its LD_PRELOAD that the loader cannot load
# fails that run. Each test carries the program's name and its kind as CTest
# labels: unit, or program for a run of the built program (ctest -L list_hanoi,
# ctest -L unit).
function(demo_tests program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUITE" "UNIT;PROGRAM;UNIT_LINK_OPTIONS;SANITIZED_ENV")
  # The program's name labels every test of its folder, those that
  # gtest_discover_tests finds included.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${program})

  add_executable(${program}_unit_tests ${arg_UNIT})
  target_link_libraries(${program}_unit_tests PRIVATE
    ${program}_ops test_support GTest::gtest_main demo_warnings)
  target_link_options(${program}_unit_tests PRIVATE ${arg_UNIT_LINK_OPTIONS})
  gtest_discover_tests(${program}_unit_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS unit)

  if(DEMOS_SANITIZE)
    set(run ${arg_SUITE}Sanitized.CompleteRun)
    add_test(NAME ${run} COMMAND ${program})
    set_tests_properties(${run} PROPERTIES
      ENVIRONMENT "${arg_SANITIZED_ENV};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      FAIL_REGULAR_EXPRESSION "from LD_PRELOAD cannot be preloaded"
      LABELS program)
  else()
    string(TOUPPER ${program} upper)
    add_executable(${program}_program_tests ${arg_PROGRAM})
    target_link_libraries(${program}_program_tests PRIVATE
      ${program}_ops test_support GTest::gtest_main demo_warnings)
    target_compile_definitions(${program}_program_tests PRIVATE
      ${upper}_BIN="$<TARGET_FILE:${program}>")
    add_dependencies(${program}_program_tests ${program})
    gtest_discover_tests(${program}_program_tests DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS program)
  endif()
endfunction()
