# libFuzzer targets over the parsers of outside bytes.
#
# vordal_add_fuzz_target(NAME ENTRY file [SOURCES ...] [CORPUS dir] [TESTS target])
#   ENTRY defines LLVMFuzzerTestOneInput; SOURCES hold the exercise it
#   shares with the tests. The program is built only with clang. With TESTS,
#   the SOURCES also join that test program, which finds the seed corpus
#   through the define VORDAL_FUZZ_CORPUS_<NAME> and replays it.
#
# scripts/fuzz runs every target listed in <build>/fuzz-targets.txt, which
# names each executable linked with -fsanitize=fuzzer (also those made
# without this helper) with its seed corpus: CORPUS, else the folder
# fuzz/corpus beside the target's CMakeLists when it exists.

function(vordal_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "ENTRY;CORPUS;TESTS" "SOURCES" ${ARGN})
  if(ARG_CORPUS)
    get_filename_component(ARG_CORPUS "${ARG_CORPUS}" ABSOLUTE)
  endif()
  if(ARG_TESTS AND TARGET ${ARG_TESTS})
    target_sources(${ARG_TESTS} PRIVATE ${ARG_SOURCES})
    target_compile_definitions(${ARG_TESTS} PRIVATE VORDAL_FUZZ_CORPUS_${name}="${ARG_CORPUS}")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_ENTRY} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vordal_core)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES VORDAL_FUZZ_CORPUS "${ARG_CORPUS}")
endfunction()

function(_vordal_collect_fuzz_targets dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(options ${t} LINK_OPTIONS)
    if(type STREQUAL "EXECUTABLE" AND options MATCHES "-fsanitize=fuzzer")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _vordal_collect_fuzz_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Runs at the end of the top-level CMakeLists, once every target exists.
function(_vordal_write_fuzz_manifest)
  _vordal_collect_fuzz_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  foreach(t IN LISTS targets)
    get_target_property(corpus ${t} VORDAL_FUZZ_CORPUS)
    if(NOT corpus)
      get_target_property(source_dir ${t} SOURCE_DIR)
      set(corpus "")
      if(EXISTS "${source_dir}/fuzz/corpus")
        set(corpus "${source_dir}/fuzz/corpus")
      endif()
    endif()
    string(APPEND lines "${t}\t$<TARGET_FILE:${t}>\t${corpus}\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vordal_write_fuzz_manifest)
