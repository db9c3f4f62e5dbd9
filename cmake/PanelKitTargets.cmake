# One build target per layer. Each layer is an OBJECT library that links only
# the layers below it; the libraries users link (PanelKit::PanelKit and
# PanelKit::SDL) are built from those objects. With PANELKIT_CHECK_LAYERS the
# same objects are also linked into a shared library per layer
# (panelkit_<layer>_linked) against only the layers below it and with
# --no-undefined: a call into a higher layer has nothing to resolve against
# there, so it fails the build even when no include gives it away.
#
#   panelkit_add_layer(<layer> SOURCES ... [DEPENDS <lower layers>] [PRIVATE_LIBS ...])
function(panelkit_add_layer layer)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PRIVATE_LIBS" ${ARGN})
  set(t panelkit_${layer})
  add_library(${t} OBJECT ${A_SOURCES})
  target_compile_features(${t} PUBLIC cxx_std_20)
  target_compile_options(${t} PRIVATE ${PANELKIT_WARNINGS})
  target_include_directories(${t} PUBLIC "$<BUILD_INTERFACE:${PANELKIT_INCLUDE_DIR}>")
  if(BUILD_SHARED_LIBS OR PANELKIT_CHECK_LAYERS)
    set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  foreach(d IN LISTS A_DEPENDS)
    target_link_libraries(${t} PUBLIC panelkit_${d})
  endforeach()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${t} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  if(PANELKIT_CHECK_LAYERS)
    add_library(${t}_linked SHARED $<TARGET_OBJECTS:${t}>)
    foreach(d IN LISTS A_DEPENDS)
      target_link_libraries(${t}_linked PUBLIC panelkit_${d}_linked)
    endforeach()
    if(A_PRIVATE_LIBS)
      target_link_libraries(${t}_linked PRIVATE ${A_PRIVATE_LIBS})
    endif()
    target_link_options(${t}_linked PRIVATE "LINKER:--no-undefined")
    set_target_properties(${t}_linked PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/layers")
  endif()
  set_property(GLOBAL APPEND PROPERTY PANELKIT_LAYER_TARGETS ${t})
endfunction()

# Gives a library built from layers its public face: the include root, the
# language level and the name consumers see.
function(panelkit_finish_library target export_name output_name)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC
    "$<BUILD_INTERFACE:${PANELKIT_INCLUDE_DIR}>"
    "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    OUTPUT_NAME ${output_name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    # Installed and shared, the SDL library finds the main one beside it
    # wherever the tree is moved.
    INSTALL_RPATH "$ORIGIN")
  add_library(PanelKit::${export_name} ALIAS ${target})
endfunction()

# An installed program of the package finds the shared libraries in <libdir>
# relative to itself, so that the installed tree can be moved.
function(panelkit_install_program target)
  file(RELATIVE_PATH to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
