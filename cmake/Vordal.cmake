# Build helpers shared by every module folder.
#
# vordal_add_module(NAME SOURCES ...)
#   An object library that becomes part of libVordaldll and of the static
#   vordal_core library the tests link (so internal classes stay testable).
# vordal_add_test(NAME SOURCES ... [LIBS ...])
#   A GoogleTest executable linked against vordal_core, registered with ctest.

add_library(vordal_options INTERFACE)
target_include_directories(vordal_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(vordal_options INTERFACE -Wall -Wextra)
if(VORDAL_SANITIZE)
  target_compile_options(vordal_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vordal_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(vordal_options INTERFACE VORDAL_SANITIZED_BUILD=1)
endif()

set_property(GLOBAL PROPERTY VORDAL_CORE_OBJECTS "")

function(vordal_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vordal_options vordal_core_deps)
  target_compile_definitions(${name} PRIVATE VORDAL_BUILDING_CORE=1)
  set_property(GLOBAL APPEND PROPERTY VORDAL_CORE_OBJECTS ${name})
endfunction()

function(vordal_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VORDAL_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vordal_core vordal_test_support ${ARG_LIBS}
    GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VORDAL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# vordal_glob_module(NAME)
#   The usual module folder: every .cpp below the folder (outside tests/,
#   fuzz/ and PluginOnly/, whose units only the plug-in builds) is part of the
#   module, every .cpp directly in tests/ part of its test program.
function(vordal_glob_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|fuzz|PluginOnly)/")
  if(sources)
    vordal_add_module(${name} SOURCES ${sources})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_sources)
    vordal_add_test(${name}_tests SOURCES ${test_sources})
  endif()
endfunction()

# Called once at the end of the top-level CMakeLists: links every module's
# objects into the static library the tests use and into libVordaldll.
function(vordal_finish_core)
  get_property(modules GLOBAL PROPERTY VORDAL_CORE_OBJECTS)
  set(objects "")
  foreach(m IN LISTS modules)
    list(APPEND objects $<TARGET_OBJECTS:${m}>)
  endforeach()

  add_library(vordal_core STATIC ${objects})
  target_link_libraries(vordal_core PUBLIC vordal_options vordal_core_deps)

  add_library(Vordaldll SHARED ${objects})
  target_link_libraries(Vordaldll PRIVATE vordal_options vordal_core_deps)
  target_link_options(Vordaldll PRIVATE -Wl,--no-undefined)
  # Link options modules add for the shared library (e.g. a version script).
  get_property(shared_link_options GLOBAL PROPERTY VORDAL_SHARED_LINK_OPTIONS)
  target_link_options(Vordaldll PRIVATE ${shared_link_options})
endfunction()
