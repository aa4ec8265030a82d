# Build helpers shared by every module folder.
#
# vordal_add_module(NAME SOURCES ...)
#   An object library that becomes part of libVordaldll and of the static
#   vordal_core library the tests link (so internal classes stay testable).
# vordal_add_test(NAME SOURCES ... [LIBS ...])
#   A GoogleTest executable linked against vordal_core, registered with ctest
#   one test per suite (SuiteTests.cmake).
#
# vordal_thread_tests(PROGRAM PATTERN ...)
#   Names the tests of a test program that start threads, as GoogleTest
#   filter patterns, e.g. vordal_thread_tests(Foo_tests "FooThreads.*" "Bar.ManyReaders").
#   Those tests carry the ctest label "threads". The thread-sanitizer build
#   (VORDAL_SANITIZE_THREADS) builds only the programs that hold some (target
#   vordal_thread_tests), each of only the units it needs for them, and runs
#   that label. A test that deliberately misuses a mutex is not named there.
#   Works alike for the plug-in's test programs (vordal_add_plugin_test).

# Shared libraries resolve every symbol at link time. clang leaves the
# sanitizer runtime to the program that loads the library, so a sanitized
# clang build has those symbols undefined by design.
if((VORDAL_SANITIZE OR VORDAL_SANITIZE_THREADS) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VORDAL_NO_UNDEFINED "")
else()
  set(VORDAL_NO_UNDEFINED -Wl,--no-undefined)
endif()

add_library(vordal_options INTERFACE)
target_include_directories(vordal_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(vordal_options INTERFACE -Wall -Wextra)
if(VORDAL_SANITIZE)
  target_compile_options(vordal_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vordal_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(vordal_options INTERFACE VORDAL_SANITIZED_BUILD=1)
endif()
if(VORDAL_SANITIZE_THREADS)
  target_compile_options(vordal_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vordal_options INTERFACE -fsanitize=thread)
  target_compile_definitions(vordal_options INTERFACE VORDAL_SANITIZED_BUILD=1)
endif()
add_custom_target(vordal_thread_tests)

# GoogleTest's headers cost most of the compile time of a test unit; every
# test program reuses one precompiled copy. ccache does not cache units that
# use it, so with ccache as compiler launcher it is off unless asked for.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(pch_default OFF)
else()
  set(pch_default ON)
endif()
option(VORDAL_TEST_PCH "Precompile the GoogleTest headers for the test programs" ${pch_default})
if(VORDAL_BUILD_TESTS AND VORDAL_TEST_PCH)
  set(pch_source ${PROJECT_BINARY_DIR}/vordal_test_pch.cpp)
  file(CONFIGURE OUTPUT ${pch_source} CONTENT "")
  add_library(vordal_test_pch OBJECT ${pch_source})
  target_link_libraries(vordal_test_pch PRIVATE vordal_options GTest::gtest GTest::gmock)
  target_precompile_headers(vordal_test_pch PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  # Built as the test programs are (position-independent executable code):
  # a header compiled with other code-generation options is not used.
  set_target_properties(vordal_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(vordal_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
endif()

# How test programs link. Every test suite runs as a process of its own, and a
# position-independent sanitized program spends about a third of its
# start-up on relocations, so they are plain executables; the thread
# sanitizer keeps its usual memory layout. A plain executable changes the
# order of exit-time destructors; the leak check keeps its place through
# tests/sanitizer/LeakCheckAtExit.cpp (linked into every test program).
set(VORDAL_TEST_LINK_OPTIONS "")
if(NOT VORDAL_SANITIZE_THREADS)
  list(APPEND VORDAL_TEST_LINK_OPTIONS -no-pie)
endif()

# Everything links with lld where it is installed: it links the large
# sanitized test programs in about half the time of gold and a third of the
# default linker's.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VORDAL_HAVE_LLD)
if(VORDAL_HAVE_LLD)
  target_link_options(vordal_options INTERFACE -fuse-ld=lld)
endif()

set_property(GLOBAL PROPERTY VORDAL_CORE_OBJECTS "")

# The parts the core's helpers and the plug-in's (VordalPlugin.cmake) share.

# An object library of one module, listed in the global property that
# collects the objects of its library.
function(_vordal_add_objects name objects_property)
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PUBLIC vordal_options)
  set_property(GLOBAL APPEND PROPERTY ${objects_property} ${name})
endfunction()

# The objects of every module listed in the global property, as sources.
function(_vordal_collect_objects objects_property out)
  get_property(modules GLOBAL PROPERTY ${objects_property})
  set(objects "")
  foreach(m IN LISTS modules)
    list(APPEND objects $<TARGET_OBJECTS:${m}>)
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# The shared library SHARED of the modules in the global property and its
# static twin STATIC, both of the same objects (each compiled once).
# OBJECTS_OUT receives them for further builds.
function(_vordal_add_library_pair objects_property shared static deps objects_out)
  _vordal_collect_objects(${objects_property} objects)
  add_library(${static} STATIC ${objects})
  target_link_libraries(${static} PUBLIC vordal_options ${deps})
  add_library(${shared} SHARED ${objects})
  target_link_libraries(${shared} PRIVATE vordal_options ${deps})
  target_link_options(${shared} PRIVATE ${VORDAL_NO_UNDEFINED})
  set(${objects_out} ${objects} PARENT_SCOPE)
endfunction()

# A GoogleTest program, registered with ctest at the end of the calling
# folder, once its thread tests are named.
function(_vordal_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_link_options(${name} PRIVATE ${VORDAL_TEST_LINK_OPTIONS})
  if(VORDAL_SANITIZE)
    target_link_libraries(${name} PRIVATE vordal_test_leak_check)
  endif()
  if(TARGET vordal_test_pch)
    target_precompile_headers(${name} REUSE_FROM vordal_test_pch)
    # Says so when the precompiled header does not fit and is parsed instead.
    target_compile_options(${name} PRIVATE -Winvalid-pch)
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vordal_discover_tests [[${name}]])")
endfunction()

# The usual module folder DIR: every .cpp below it, outside the sub-folders
# EXCLUDE names (alternatives of a regex, e.g. "tests|fuzz"), goes to
# ADD_MODULE, every .cpp directly in tests/ to ADD_TEST as NAME_tests.
function(_vordal_glob_folder name dir exclude add_module add_test)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.cpp)
  # Relative paths: where the clone lives must not matter.
  list(FILTER sources EXCLUDE REGEX "(^|/)(${exclude})/")
  list(TRANSFORM sources PREPEND ${dir}/)
  if(sources)
    cmake_language(CALL ${add_module} ${name} SOURCES ${sources})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(test_sources)
    cmake_language(CALL ${add_test} ${name}_tests SOURCES ${test_sources})
  endif()
endfunction()

function(vordal_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  _vordal_add_objects(${name} VORDAL_CORE_OBJECTS ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vordal_core_deps)
  target_compile_definitions(${name} PRIVATE VORDAL_BUILDING_CORE=1)
endfunction()

function(vordal_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VORDAL_BUILD_TESTS)
    return()
  endif()
  _vordal_add_test_program(${name} SOURCES ${ARG_SOURCES}
    LIBS vordal_core vordal_test_support ${ARG_LIBS})
endfunction()

function(vordal_thread_tests program)
  if(TARGET ${program})
    set_property(TARGET ${program} APPEND PROPERTY VORDAL_THREAD_TESTS ${ARGN})
  endif()
endfunction()

function(_vordal_discover_tests name)
  get_target_property(threads ${name} VORDAL_THREAD_TESTS)
  if(NOT threads)
    vordal_add_suite_tests(${name})
    return()
  endif()
  if(VORDAL_SANITIZE_THREADS)
    _vordal_keep_thread_test_sources(${name} "${threads}")
  endif()
  string(REPLACE ";" ":" filter "${threads}")
  vordal_add_suite_tests(${name} FILTER "-${filter}")
  vordal_add_suite_tests(${name} FILTER "${filter}" SUFFIX ":threads" LABELS threads)
  add_dependencies(vordal_thread_tests ${name})
endfunction()

# The thread-sanitizer build runs only the thread tests, so their programs
# keep only the units that define or instantiate some of them, besides every
# unit that defines no test (fixtures, helpers, fuzz exercises). A unit is
# kept when a line of its that opens a test or test suite names one of the
# suites the patterns name; a pattern without a plain suite name keeps all.
function(_vordal_keep_thread_test_sources name patterns)
  set(suites "")
  foreach(pattern IN LISTS patterns)
    string(REGEX REPLACE "[.].*$" "" suite_part "${pattern}")
    string(REPLACE "/" ";" parts "${suite_part}")
    set(named FALSE)
    foreach(part IN LISTS parts)
      if(part MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        list(APPEND suites ${part})
        set(named TRUE)
      endif()
    endforeach()
    if(NOT named)
      return()
    endif()
  endforeach()

  set(test_line "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|[A-Z_]*TEST_SUITE[A-Z_]*)[ \t]*[(]")
  get_target_property(sources ${name} SOURCES)
  get_target_property(source_dir ${name} SOURCE_DIR)
  set(kept "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    set(keep TRUE)
    if(path MATCHES "[.]cpp$" AND EXISTS "${path}")
      file(STRINGS "${path}" lines REGEX "${test_line}")
      # The names on such lines, as one list.
      string(REGEX REPLACE "[^A-Za-z0-9_]+" ";" words "${lines}")
      if(lines)
        set(keep FALSE)
        foreach(suite IN LISTS suites)
          if(suite IN_LIST words)
            set(keep TRUE)
            break()
          endif()
        endforeach()
      endif()
    endif()
    if(keep)
      list(APPEND kept "${source}")
    endif()
  endforeach()
  set_property(TARGET ${name} PROPERTY SOURCES ${kept})
endfunction()

# vordal_glob_module(NAME)
#   The usual module folder: every .cpp below the folder (outside tests/,
#   fuzz/ and PluginOnly/, whose units only the plug-in builds) is part of the
#   module, every .cpp directly in tests/ part of its test program.
function(vordal_glob_module name)
  _vordal_glob_folder(${name} ${CMAKE_CURRENT_SOURCE_DIR} "tests|fuzz|PluginOnly"
    vordal_add_module vordal_add_test)
endfunction()

# Called once at the end of the top-level CMakeLists: links every module's
# objects into the static library the tests use and into libVordaldll.
function(vordal_finish_core)
  _vordal_add_library_pair(VORDAL_CORE_OBJECTS Vordaldll vordal_core vordal_core_deps objects)
  # Link options modules add for the shared library (e.g. a version script).
  get_property(shared_link_options GLOBAL PROPERTY VORDAL_SHARED_LINK_OPTIONS)
  target_link_options(Vordaldll PRIVATE ${shared_link_options})
  # Once loaded the core stays loaded (a dlclose does not unmap it). HDF5
  # keeps the filter plug-ins it loaded for a pyramid, which bind to the
  # core's LZ4 functions, until its own exit handler closes them: that last
  # close would otherwise unmap the core and HDF5 with it under the running
  # handler.
  target_link_options(Vordaldll PRIVATE -Wl,-z,nodelete)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Fuzzing.cmake)
