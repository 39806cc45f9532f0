# What a Windows user receives: the programs side by side in one folder (each finds
# namazu.ini and verdictor.exe beside itself) with the user guides, and a .zip of it.
#
#   cmake --build build/windows --target distribution
#
# leaves dist/<name>.zip in the build folder and, unpacked from it, dist/<name>/. CPack makes
# the zip from the install rules of the component "distribution" alone, so nothing else that
# the build installs (GoogleTest, say) slips in; the folder is unpacked from the zip, so the
# two never differ.
set(NC_DISTRIBUTED_PROGRAMS Parcelor Fuselor verdictor runplan)

install(TARGETS ${NC_DISTRIBUTED_PROGRAMS} RUNTIME DESTINATION . COMPONENT distribution)

# The guides as every Notepad opens them: UTF-8 with a byte-order mark, CR LF line ends.
string(ASCII 239 187 191 byte_order_mark)
foreach(language ja en)
  set(guide ${PROJECT_SOURCE_DIR}/doc/guide-${language}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guide})
  file(READ ${guide} text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/guide/README-${language}.txt
       CONTENT "${byte_order_mark}${text}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/guide/README-${language}.txt DESTINATION .
          COMPONENT distribution)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME namazu-chunks)
set(NC_DISTRIBUTION_NAME namazu-chunks-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${NC_DISTRIBUTION_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};distribution;/")
set(CPACK_STRIP_FILES ON)
include(CPack)

add_custom_target(distribution
  COMMAND ${CMAKE_COMMAND} -E rm -rf dist
  COMMAND ${CMAKE_CPACK_COMMAND} --config CPackConfig.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf dist/_CPack_Packages
  COMMAND ${CMAKE_COMMAND} -E chdir dist ${CMAKE_COMMAND} -E tar xf
          ${NC_DISTRIBUTION_NAME}.zip
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing dist/${NC_DISTRIBUTION_NAME}.zip and its folder"
  VERBATIM)
add_dependencies(distribution ${NC_DISTRIBUTED_PROGRAMS})
