# Turns the stylesheets of a resource folder into linked data.
#
# vordal_embed_resources(OUTPUT <cpp> CATALOGUE <file> FOLDER <dir> TABLE <name>)
#   Generates <cpp> at build time: a table named <name> (a
#   vordal::pal::ResourceTable with C linkage) holding, in catalogue order,
#   every name and id of the catalogue and the bytes of each stylesheet that
#   exists (assembled in with .incbin). An entry whose file does not exist
#   yet gets null pointers. Adding, changing or removing a stylesheet
#   regenerates the table on the next build; a stylesheet the catalogue does
#   not name fails the build.

set(_VORDAL_EMBED_GENERATOR "${CMAKE_CURRENT_LIST_DIR}/GenerateResourceTable.cmake")

function(vordal_embed_resources)
  cmake_parse_arguments(ARG "" "OUTPUT;CATALOGUE;FOLDER;TABLE" "" ${ARGN})
  file(GLOB sheets CONFIGURE_DEPENDS
    "${ARG_FOLDER}/*.xsl" "${ARG_FOLDER}/XSLT_Rule_Files/*.xsl")
  # The list of sheets as a file that changes only when the list does: a
  # removed sheet must regenerate the table too, though no remaining
  # dependency got newer.
  string(REPLACE ";" "\n" listing "${sheets}")
  set(manifest "${ARG_OUTPUT}.sheets")
  set(previous "")
  if(EXISTS "${manifest}")
    file(READ "${manifest}" previous)
  endif()
  if(NOT previous STREQUAL listing OR NOT EXISTS "${manifest}")
    file(WRITE "${manifest}" "${listing}")
  endif()
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}"
      "-DCATALOGUE=${ARG_CATALOGUE}" "-DFOLDER=${ARG_FOLDER}"
      "-DOUTPUT=${ARG_OUTPUT}" "-DTABLE=${ARG_TABLE}"
      -P "${_VORDAL_EMBED_GENERATOR}"
    DEPENDS "${ARG_CATALOGUE}" "${manifest}" ${sheets} "${_VORDAL_EMBED_GENERATOR}"
    COMMENT "Embedding the stylesheets of ${ARG_FOLDER}"
    VERBATIM)
  # .incbin is invisible to the compiler's dependency scan: the object is
  # rebuilt because the generated file is rewritten whenever a sheet changes.
endfunction()
