# Install rules for the project's libraries. Every library a user may link gets the same layout:
#
#   fxdesk_install_library(<target> [DESCRIPTION <text>] [DEPENDENCIES <find_dependency args>...])
#
# Call it once in the library's own CMakeLists.txt, after add_library(<target> ...), for every new
# library meant for users (the client libraries, fxstore, ...); nothing else is needed. It installs
#   - the library (runtime component; the unversioned .so link goes with development),
#   - its public headers: the folder include/ beside its CMakeLists.txt (development),
#   - a CMake package "<target>" defining <target>::<target>, found with find_package(<target>),
#     with a version file that accepts the same minor version while the project is 0.x,
#   - a pkg-config file <target>.pc.
# The shared public headers of core/include (fxcore/...) and the version header are installed
# once by core/, not by each library. DEPENDENCIES are only for libraries whose installed
# interface needs another package (a static library's private dependencies, or a public header
# including a third-party one); a shared library's private dependencies need nothing here.
include(CMakePackageConfigHelpers)

# While the version is 0.x a minor release may break the interface, so a package only promises
# compatibility within its minor version, and the library's soname carries both numbers.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(FXDESK_PACKAGE_COMPATIBILITY SameMinorVersion)
  set(FXDESK_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set(FXDESK_PACKAGE_COMPATIBILITY SameMajorVersion)
  set(FXDESK_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

set(FXDESK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)
set(FXDESK_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

function(fxdesk_install_library name)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "DEPENDENCIES" ${ARGN})
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${FXDESK_SOVERSION})
  endif()
  if(NOT FXDESK_INSTALL)
    return()
  endif()
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${PROJECT_DESCRIPTION}: ${name}")
  endif()

  install(TARGETS ${name} EXPORT ${name}-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                  COMPONENT runtime NAMELINK_COMPONENT development
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
            COMPONENT development)
  endif()

  set(package_dir ${FXDESK_INSTALL_CMAKEDIR}/${name})
  install(EXPORT ${name}-targets NAMESPACE ${name}:: DESTINATION ${package_dir}
          COMPONENT development)
  set(FXDESK_PACKAGE_NAME ${name})
  set(FXDESK_PACKAGE_DEPENDENCIES "")
  foreach(dependency IN LISTS ARG_DEPENDENCIES)
    string(APPEND FXDESK_PACKAGE_DEPENDENCIES "find_dependency(${dependency})\n")
  endforeach()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package-config.cmake.in
                                ${CMAKE_CURRENT_BINARY_DIR}/${name}-config.cmake
                                INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}-config-version.cmake
                                   VERSION ${PROJECT_VERSION}
                                   COMPATIBILITY ${FXDESK_PACKAGE_COMPATIBILITY})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}-config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${name}-config-version.cmake
          DESTINATION ${package_dir} COMPONENT development)

  # pkg-config: paths relative to the .pc file, so that the install can be moved.
  file(RELATIVE_PATH FXDESK_PC_PREFIX_FROM_PCDIR
       ${CMAKE_INSTALL_PREFIX}/${FXDESK_INSTALL_PKGCONFIGDIR} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" FXDESK_PC_PREFIX_FROM_PCDIR "${FXDESK_PC_PREFIX_FROM_PCDIR}")
  set(FXDESK_PC_DESCRIPTION "${ARG_DESCRIPTION}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc
                 @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${FXDESK_INSTALL_PKGCONFIGDIR}
          COMPONENT development)
endfunction()
