# Run after a test program is linked (see SuiteTests.cmake): lists its
# suites under FILTER and writes OUTPUT, a ctest file with one test per suite.
# Inputs: PROGRAM, NAME_PREFIX, NAME_SUFFIX, FILTER, WORKING_DIRECTORY, OUTPUT.

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTER}"
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

# A suite line is flush left and ends with "."; its tests follow indented.
# Comments ("  # GetParam() = ...") may hold anything, ';' included, so they
# go before the text is split into a list.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REGEX MATCHALL "[^\n]+" lines "${listing}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ +([^ ]+)")
    if(suite)
      list(APPEND "tests_${suite}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  else()
    set(suite "") # not a listing line (e.g. what gtest_main prints first)
  endif()
endforeach()

if(FILTER STREQUAL "*" OR FILTER MATCHES "^-")
  set(by_name FALSE)
  if(FILTER STREQUAL "*")
    set(exclude "")
  else()
    set(exclude "${FILTER}")
  endif()
else()
  set(by_name TRUE)
endif()

set(text "")
foreach(suite IN LISTS suites)
  if("${tests_${suite}}" STREQUAL "")
    continue()
  endif()
  if(by_name)
    list(JOIN "tests_${suite}" ":" filter)
  else()
    set(filter "${suite}.*${exclude}")
  endif()
  set(name "${NAME_PREFIX}${suite}${NAME_SUFFIX}")
  string(APPEND text
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n"
    "list(APPEND vordal_suite_tests [==[${name}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
