# Fails when the committed property reference differs from what the
# generator writes now.
execute_process(COMMAND "${GENERATOR}" OUTPUT_VARIABLE fresh RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "panel_propref failed (${rc})")
endif()
file(READ "${COMMITTED}" committed)
if(NOT fresh STREQUAL committed)
  message(FATAL_ERROR "docs/properties.md is stale: run tools/update-docs.sh and commit the result")
endif()
