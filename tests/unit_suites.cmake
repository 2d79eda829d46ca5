# Run after each link of the unit test program: one ctest entry for each of its test suites,
# written into the file that ctest includes. A process for each suite rather than each test:
# the program's start is most of a small test's time.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
# LONG_SUITES: suites, comma-separated, that ctest starts before the others.
string(REPLACE "," ";" long_suites "${LONG_SUITES}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( |$)")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND script "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES LABELS unit ENVIRONMENT [=[${TEST_ENVIRONMENT}]=])\n")
    list(FIND long_suites "${suite}" long)
    if(long GREATER -1)
      string(APPEND script "set_tests_properties([=[${suite}]=] PROPERTIES COST 500)\n")
    endif()
  endif()
endforeach()
file(WRITE ${TEST_FILE} "${script}")
