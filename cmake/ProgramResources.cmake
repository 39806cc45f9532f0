# The Windows resources that every program carries: the application manifest, the version
# resource and, for a windowed program, its icon. Nothing in the native build.
#
#   nc_program_resources(TARGET DESCRIPTION text DESCRIPTION_JA text [ICON file.ico])
#   nc_manifest(TARGET)   the manifest alone, for test programs that make windows as the
#                         programs do
set(NC_PRODUCT_NAME "namazu chunks")
set(NC_RESOURCES_DIR ${PROJECT_SOURCE_DIR}/resources)

function(nc_program_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(arg "" "DESCRIPTION;DESCRIPTION_JA;ICON" "" ${ARGN})
  if(NOT arg_DESCRIPTION OR NOT arg_DESCRIPTION_JA)
    message(FATAL_ERROR "nc_program_resources(${target}): DESCRIPTION and DESCRIPTION_JA")
  endif()
  set(NC_FILE_NAME ${target}.exe)
  set(NC_INTERNAL_NAME ${target})
  set(NC_DESCRIPTION ${arg_DESCRIPTION})
  set(NC_DESCRIPTION_JA ${arg_DESCRIPTION_JA})
  set(NC_MANIFEST ${NC_RESOURCES_DIR}/Program.manifest)
  set(NC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(NC_ICON_LINE "")
  set(depends ${NC_MANIFEST} ${NC_RESOURCES_DIR}/ResourceIds.h)
  if(arg_ICON)
    set(NC_ICON_LINE "NC_PROGRAM_ICON ICON \"${arg_ICON}\"")
    list(APPEND depends ${arg_ICON})
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${NC_RESOURCES_DIR}/Program.rc.in ${script} @ONLY)
  # windres does not see the files the script names; their changes must rebuild it.
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${script})
endfunction()

function(nc_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest.rc)
  set(manifest ${NC_RESOURCES_DIR}/Program.manifest)
  file(CONFIGURE OUTPUT ${script} CONTENT
       "#include <winresrc.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"\n")
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${target} PRIVATE ${script})
endfunction()
