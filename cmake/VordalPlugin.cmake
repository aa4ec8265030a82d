# Build helpers of the Zyg plug-in library, libZygPluginForVordal, the
# counterparts of the core library's helpers in Vordal.cmake.
#
# vordal_add_plugin_module(NAME SOURCES ...)
#   An object library that becomes part of libZygPluginForVordal and of the
#   static plug-in twin the plug-in's tests link. Compiled with
#   VORDAL_BUILDING_PLUGIN, so the shared headers export nothing.
# vordal_add_plugin_test(NAME SOURCES ... [LIBS ...])
#   A GoogleTest executable linked against the plug-in twin and the shared
#   core library (never vordal_core), registered with ctest like a core
#   test: its thread tests are named with vordal_thread_tests.
# vordal_glob_plugin_module(NAME [DIR subfolder])
#   Like vordal_glob_module, for the folder or its sub-folder DIR.
# vordal_add_plugin_probe(SOURCES ... MAP file)
#   Test-only: a second build of the plug-in library with probe sources and
#   its own export map (target ZygPluginProbe).
# vordal_add_plugin_fuzz_target(NAME SOURCES ... [CORPUS dir])
#   A libFuzzer program over plug-in code (clang only; nothing otherwise).
#   It carries the one unit the plug-in takes from the core library (ErrMsg
#   and its lock) instead of the shared core library, which clang's
#   sanitizers cannot link. CORPUS: its seed corpus, when it is not the
#   folder fuzz/corpus beside the CMakeLists.
# vordal_finish_plugin()
#   Called once after vordal_finish_core(): the plug-in's copy of the shared
#   code, the plug-in library, its twin, the probe and the test support.

# The platform-layer and common-helper sources the plug-in compiles into
# itself (hidden). Not the archives, data codecs, INI files, library loading
# or the resource table; ErrMsg and its lock (CommonUtil/ErrMsg.cpp) it takes
# from the core library.
set(VORDAL_PLUGIN_SHARED_SOURCES
  CommonDefinitions/common.cpp
  CommonUtil/FileHelpers.cpp
  CommonUtil/FileList.cpp
  CommonUtil/Logging.cpp
  CommonUtil/NumberHelpers.cpp
  CommonUtil/TempPaths.cpp
  CommonUtil/TextHelpers.cpp
  CommonUtil/ThreadSafe.cpp
  CommonUtil/TimeHelpers.cpp
  PlatformAbstractionLayer/Clock.cpp
  PlatformAbstractionLayer/FileCalls.cpp
  PlatformAbstractionLayer/FileDelete.cpp
  PlatformAbstractionLayer/FileSearch.cpp
  PlatformAbstractionLayer/FileText.cpp
  PlatformAbstractionLayer/Formatting.cpp
  PlatformAbstractionLayer/Heap.cpp
  PlatformAbstractionLayer/LogSink.cpp
  PlatformAbstractionLayer/Numbers.cpp
  PlatformAbstractionLayer/PalLog.cpp
  PlatformAbstractionLayer/PathNames.cpp
  PlatformAbstractionLayer/ReplacementFile.cpp
  PlatformAbstractionLayer/StringCopies.cpp
  PlatformAbstractionLayer/TempFiles.cpp
  PlatformAbstractionLayer/TextConversion.cpp
  PlatformAbstractionLayer/Threads.cpp
  PlatformAbstractionLayer/Utf8.cpp
)

# Everything the plug-in's modules compile and link against. Xerces-C: the
# parsers the core library hands out are freed by the plug-in.
add_library(vordal_plugin_deps INTERFACE)
target_link_libraries(vordal_plugin_deps INTERFACE PkgConfig::UUID Threads::Threads ${CMAKE_DL_LIBS})
target_link_libraries(vordal_plugin_deps INTERFACE XercesC::XercesC)
# libtiff: TIFF containers and tile files are read through it.
target_link_libraries(vordal_plugin_deps INTERFACE TIFF::TIFF)
# pugixml: the ROI XML of measurement blobs.
target_link_libraries(vordal_plugin_deps INTERFACE pugixml::pugixml)

set_property(GLOBAL PROPERTY VORDAL_PLUGIN_OBJECTS "")

function(vordal_add_plugin_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  _vordal_add_objects(${name} VORDAL_PLUGIN_OBJECTS ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC vordal_plugin_deps)
  target_compile_definitions(${name} PUBLIC VORDAL_BUILDING_PLUGIN=1)
endfunction()

function(vordal_add_plugin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VORDAL_BUILD_TESTS)
    return()
  endif()
  _vordal_add_test_program(${name} SOURCES ${ARG_SOURCES}
    LIBS vordal_plugin_test_support vordal_plugin_twin Vordaldll ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE VORDAL_BUILDING_PLUGIN=1)
endfunction()

function(vordal_glob_plugin_module name)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${dir}/${ARG_DIR})
  endif()
  _vordal_glob_folder(${name} ${dir} "tests|fuzz" vordal_add_plugin_module vordal_add_plugin_test)
endfunction()

function(vordal_add_plugin_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/CommonUtil/ErrMsg.cpp)
  target_compile_definitions(${name} PRIVATE VORDAL_BUILDING_PLUGIN=1)
  target_link_libraries(${name} PRIVATE vordal_plugin_twin)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(ARG_CORPUS)
    set_target_properties(${name} PROPERTIES VORDAL_FUZZ_CORPUS "${ARG_CORPUS}")
  endif()
endfunction()

function(vordal_add_plugin_probe)
  cmake_parse_arguments(ARG "" "MAP" "SOURCES" ${ARGN})
  set_property(GLOBAL PROPERTY VORDAL_PLUGIN_PROBE_SOURCES ${ARG_SOURCES})
  set_property(GLOBAL PROPERTY VORDAL_PLUGIN_PROBE_MAP ${ARG_MAP})
endfunction()

# Links a build of the plug-in library against the core library with every
# symbol resolved; only what the export map names leaves it.
function(vordal_link_plugin_library target map)
  target_link_libraries(${target} PRIVATE vordal_options vordal_plugin_deps Vordaldll)
  target_link_options(${target} PRIVATE ${VORDAL_NO_UNDEFINED} "-Wl,--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

function(vordal_finish_plugin)
  list(TRANSFORM VORDAL_PLUGIN_SHARED_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE shared)
  vordal_add_plugin_module(vordal_plugin_shared_code SOURCES ${shared})

  # The twin vordal_plugin_twin is the same objects as a static library, for
  # the unit tests. The program linking it supplies what the plug-in takes
  # from the core library (the tests link the shared core library).
  _vordal_add_library_pair(VORDAL_PLUGIN_OBJECTS ZygPluginForVordal vordal_plugin_twin vordal_plugin_deps objects)
  vordal_link_plugin_library(ZygPluginForVordal ${PROJECT_SOURCE_DIR}/cmake/ZygPluginExports.map)
  target_compile_definitions(vordal_plugin_twin PUBLIC VORDAL_BUILDING_PLUGIN=1)

  if(VORDAL_BUILD_TESTS)
    # Temporary folders and a log capture bound to the plug-in's own sink.
    add_library(vordal_plugin_test_support STATIC
      ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp
      ${PROJECT_SOURCE_DIR}/tests/support/LogCapture.cpp)
    target_link_libraries(vordal_plugin_test_support PUBLIC vordal_plugin_twin GTest::gtest)

    get_property(probe_sources GLOBAL PROPERTY VORDAL_PLUGIN_PROBE_SOURCES)
    get_property(probe_map GLOBAL PROPERTY VORDAL_PLUGIN_PROBE_MAP)
    if(probe_sources)
      add_library(ZygPluginProbe SHARED ${objects} ${probe_sources})
      target_compile_definitions(ZygPluginProbe PRIVATE VORDAL_BUILDING_PLUGIN=1)
      vordal_link_plugin_library(ZygPluginProbe ${probe_map})
    endif()
  endif()
endfunction()
