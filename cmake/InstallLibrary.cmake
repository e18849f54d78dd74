include(CMakePackageConfigHelpers)

# fxdesk_install_library(<name>): installs the shared library <name>, its public headers (and the
# shared value types they use), and a CMake package "<name>" that defines <name>::<name>.
function(fxdesk_install_library name)
  install(TARGETS ${name} EXPORT ${name}-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/core/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${name}-targets NAMESPACE ${name}::
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}-config.cmake
       "include(\"\${CMAKE_CURRENT_LIST_DIR}/${name}-targets.cmake\")\n")
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}-config-version.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}-config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${name}-config-version.cmake
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
endfunction()
