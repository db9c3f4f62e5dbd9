# One build target per layer. Each layer is an OBJECT library that links only
# the layers below it; the libraries users link (PanelKit::PanelKit and
# PanelKit::SDL) are built from those objects. With PANELKIT_CHECK_LAYERS the
# same objects are also linked into a shared library per layer
# (panelkit_<layer>_linked) together with the objects of the layers below it
# and with --no-undefined: a call into a higher layer has nothing to resolve
# against there, so it fails the build even when no include gives it away.
# The layers below come as objects, not as their own shared libraries,
# because the objects are built with hidden visibility: a layer may call the
# internals of a lower one, and only the library's public API is exported.
#
#   panelkit_add_layer(<layer> SOURCES ... [DEPENDS <lower layers>] [PRIVATE_LIBS ...])
function(panelkit_add_layer layer)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PRIVATE_LIBS" ${ARGN})
  set(t panelkit_${layer})
  add_library(${t} OBJECT ${A_SOURCES})
  target_compile_features(${t} PUBLIC cxx_std_20)
  target_compile_options(${t} PRIVATE ${PANELKIT_WARNINGS})
  target_include_directories(${t} PUBLIC "$<BUILD_INTERFACE:${PANELKIT_INCLUDE_DIR}>")
  # Only what PANELKIT_API marks (core/Export.h) leaves a shared library.
  set_target_properties(${t} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(BUILD_SHARED_LIBS OR PANELKIT_CHECK_LAYERS)
    set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  foreach(d IN LISTS A_DEPENDS)
    target_link_libraries(${t} PUBLIC panelkit_${d})
  endforeach()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${t} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  # The layer with every layer below it, and their system libraries, for
  # the check link.
  set(below ${layer})
  set(below_libs ${A_PRIVATE_LIBS})
  foreach(d IN LISTS A_DEPENDS)
    get_property(d_below GLOBAL PROPERTY PANELKIT_LAYER_${d}_BELOW)
    get_property(d_libs GLOBAL PROPERTY PANELKIT_LAYER_${d}_LIBS)
    list(APPEND below ${d_below})
    list(APPEND below_libs ${d_libs})
  endforeach()
  list(REMOVE_DUPLICATES below)
  list(REMOVE_DUPLICATES below_libs)
  set_property(GLOBAL PROPERTY PANELKIT_LAYER_${layer}_BELOW ${below})
  set_property(GLOBAL PROPERTY PANELKIT_LAYER_${layer}_LIBS ${below_libs})
  if(PANELKIT_CHECK_LAYERS)
    add_library(${t}_linked SHARED)
    foreach(b IN LISTS below)
      target_sources(${t}_linked PRIVATE $<TARGET_OBJECTS:panelkit_${b}>)
    endforeach()
    target_link_libraries(${t}_linked PRIVATE ${below_libs})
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
