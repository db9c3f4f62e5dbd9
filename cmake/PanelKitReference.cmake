# The API reference, generated from the public headers with Doxygen:
# cmake --build <build> --target docs-reference writes HTML to
# <build>/docs/reference/html. Not part of the default build; the
# docs.reference test builds it with warnings as errors.
find_program(PANELKIT_DOXYGEN doxygen)
set(PANELKIT_REFERENCE_DIR "${PROJECT_BINARY_DIR}/docs/reference")
configure_file("${PROJECT_SOURCE_DIR}/docs/Doxyfile.in" "${PROJECT_BINARY_DIR}/docs/Doxyfile" @ONLY)
if(PANELKIT_DOXYGEN)
  add_custom_target(docs-reference
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PANELKIT_REFERENCE_DIR}"
    COMMAND "${PANELKIT_DOXYGEN}" "${PROJECT_BINARY_DIR}/docs/Doxyfile"
    COMMAND ${CMAKE_COMMAND} -E echo "The reference: ${PANELKIT_REFERENCE_DIR}/html/index.html"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Generating the API reference with Doxygen"
    VERBATIM)
endif()
