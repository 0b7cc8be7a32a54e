# add_deliverable(NAME SOURCES ... [KIND block|sysobj|function|test] [EXPORTS sym ...] [LIBRARIES ...])
#
# Builds one deliverable: a shared library named exactly NAME.so in deliverables/, whose dynamic
# symbol table holds only zebFunction, zebfilerequiredapiversion and, for system-object builds,
# the block methods named in EXPORTS. Every deliverable carries its own copy of the entry pieces
# it needs (static libraries linked in) and links the host libraries as shared libraries.
function(add_deliverable name)
  cmake_parse_arguments(D "" "KIND" "SOURCES;EXPORTS;LIBRARIES" ${ARGN})
  if(NOT D_KIND)
    set(D_KIND block)
  endif()
  if(NOT D_KIND MATCHES "^(block|sysobj|function|test)$")
    message(FATAL_ERROR "add_deliverable(${name}): unknown KIND ${D_KIND}")
  endif()

  add_library(${name} SHARED ${D_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${TESSARYN_DELIVERABLE_DIR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN/../lib")

  # The version script is the one place that states what a deliverable exports.
  set(exports zebFunction zebfilerequiredapiversion ${D_EXPORTS})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports.map)
  list(JOIN exports ";\n    " body)
  file(WRITE ${script} "{\n  global:\n    ${body};\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${script}" "LINKER:--no-undefined")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})

  target_link_libraries(${name} PRIVATE entry_version ${D_LIBRARIES})
  if(D_KIND STREQUAL "block")
    target_link_libraries(${name} PRIVATE entry)
  elseif(D_KIND STREQUAL "sysobj")
    target_link_libraries(${name} PRIVATE sysobj_entry)
  endif()

  set_property(GLOBAL APPEND PROPERTY TESSARYN_DELIVERABLES ${name})
  # The target `deliverables` builds every deliverable (scripts/example.sh builds only these and
  # the programs the examples run).
  if(NOT TARGET deliverables)
    add_custom_target(deliverables)
  endif()
  add_dependencies(deliverables ${name})
  list(JOIN exports "," export_list)
  set_property(GLOBAL APPEND PROPERTY TESSARYN_DELIVERABLE_EXPORTS "${name}=${export_list}")
endfunction()

# tessaryn_kernel_objects(NAME SOURCES ... [LIBRARIES ...]): an object library of kernel
# instantiations, compiled once and linked by every deliverable, test, driver and benchmark that
# runs them (each deliverable still carries its own copy of the code). Built like the
# deliverables' own sources: position independent, symbols hidden.
function(tessaryn_kernel_objects name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} OBJECT ${K_SOURCES})
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC ${K_LIBRARIES})
endfunction()
