# Compiles named binary resources into a target: each file becomes a byte
# array registered under its name, found at run time with FindResource().
#
#   panelkit_embed_resources(<target> <id> NAME file [NAME file ...])
#
# <id> is a C++ identifier naming the set. Works from any directory and on
# any target kind. In an executable or a shared library the resources are
# registered before main; in a static or object library nothing guarantees
# the linker keeps an unreferenced unit, so code there that needs them calls
# panelkit::embedded::<id>() first (declare it as `namespace
# panelkit::embedded { void <id>(); }`). On an INTERFACE library the source is
# compiled into every target that links it.
function(panelkit_embed_resources target id)
  if(NOT id MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "panelkit_embed_resources: '${id}' is not an identifier")
  endif()
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "panelkit_embed_resources: expected NAME file pairs")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/panelkit_resources_${target}_${id}.cpp")
  set(names "")
  set(files "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND names "${name}")
    list(APPEND files "${file}")
  endforeach()
  string(REPLACE ";" "|" names_arg "${names}")
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DID=${id}" "-DNAMES=${names_arg}" "-DFILES=${files_arg}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFile.cmake"
    DEPENDS ${files} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFile.cmake"
    COMMENT "Embedding resources ${names}"
    VERBATIM)
  # The custom target orders the generation before the target's compile even
  # when the target lives in another directory.
  add_custom_target(${target}_resources_${id} DEPENDS "${out}")
  add_dependencies(${target} ${target}_resources_${id})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_sources(${target} INTERFACE "$<BUILD_INTERFACE:${out}>")
  else()
    target_sources(${target} PRIVATE "${out}")
  endif()
endfunction()
