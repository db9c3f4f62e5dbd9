# Compiles named binary resources into the program: each file becomes a byte
# array registered under its name before main runs.
#
#   panel_embed_resources(<target> <id> NAME file [NAME file ...])
#
# The generated source is an INTERFACE source of <target>, so every program
# that links <target> compiles it in (a static library would otherwise drop
# an object file that nothing references).
set(_PANEL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(panel_embed_resources target id)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/resources_${id}.cpp")
  set(args ${ARGN})
  set(names "")
  set(files "")
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND names "${name}")
    list(APPEND files "${file}")
  endforeach()
  string(REPLACE ";" "|" names_arg "${names}")
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DID=${id} "-DNAMES=${names_arg}" "-DFILES=${files_arg}"
            -P "${_PANEL_EMBED_SCRIPT}"
    DEPENDS ${files} "${_PANEL_EMBED_SCRIPT}"
    COMMENT "Embedding resources ${names}"
    VERBATIM)
  add_custom_target(${target}_resources_${id} DEPENDS "${out}")
  add_dependencies(${target} ${target}_resources_${id})
  target_sources(${target} INTERFACE "${out}")
endfunction()
