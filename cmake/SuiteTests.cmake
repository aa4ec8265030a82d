# vordal_add_suite_tests(PROGRAM [FILTER filter] [SUFFIX suffix] [LABELS label ...])
#
# Registers a GoogleTest program with ctest as one test per test suite
# ("<PROGRAM>.<Suite><SUFFIX>"), each running that suite's tests in one
# process. A sanitized program spends far longer starting and stopping than
# most of its tests take, so a process per test made the test phase mostly
# start-up. The suites are listed after each link (--gtest_list_tests under
# FILTER), so a new test or suite needs no CMake change.
#
# FILTER is a GoogleTest filter. One of only negative patterns ("-A.*:B.c")
# runs each suite as "<Suite>.*" without them; one with positive patterns
# runs each suite's matching tests by name.

set(VORDAL_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)

function(vordal_add_suite_tests program)
  cmake_parse_arguments(ARG "" "FILTER;SUFFIX" "LABELS" ${ARGN})
  if(NOT DEFINED ARG_FILTER)
    set(ARG_FILTER "*")
  endif()
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${program}_${ARG_SUFFIX}_suites.cmake")
  string(REPLACE ":" "_" listed "${listed}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_${ARG_SUFFIX}_include.cmake")
  string(REPLACE ":" "_" include_file "${include_file}")

  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "PROGRAM=$<TARGET_FILE:${program}>"
      -D "NAME_PREFIX=${program}."
      -D "NAME_SUFFIX=${ARG_SUFFIX}"
      -D "FILTER=${ARG_FILTER}"
      -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      -D "OUTPUT=${listed}"
      -P "${VORDAL_SUITE_LISTER}"
    BYPRODUCTS "${listed}"
    VERBATIM)

  # Read by ctest: the listed suites with the properties every test of the
  # program shares, or one failing test while the program is not built.
  set(properties ENVIRONMENT "VORDAL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  list(JOIN properties "]==] [==[" properties_text)
  file(WRITE "${include_file}"
"set(vordal_suite_tests \"\")
if(EXISTS [==[${listed}]==])
  include([==[${listed}]==])
  if(vordal_suite_tests)
    set_tests_properties(\${vordal_suite_tests} PROPERTIES [==[${properties_text}]==])
  endif()
else()
  add_test([==[${program}${ARG_SUFFIX}_NOT_BUILT]==] [==[${program}${ARG_SUFFIX}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
