# Desktop integration and the Debian packages.
#
# Installs the menu entry, the icon, the AppStream metainfo, the manual page and the shell
# completions (runtime component), and sets up CPack's DEB generator so that `cpack -G DEB` in a
# build folder makes two packages from the install components:
#   fxdesk      the window, the command line, the service and the libraries' runtime (runtime)
#   fxdesk-dev  headers, CMake packages and pkg-config files (development)
# scripts/package.sh configures a build for the /usr prefix and runs it.

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
find_program(GZIP_PROGRAM gzip REQUIRED)
string(TIMESTAMP FXDESK_RELEASE_DATE "%Y-%m-%d" UTC)

# The menu entry, its icon in every size the menus ask for, and the software centres' description.
if(FXDESK_BUILD_APP)
  install(FILES ${packaging_dir}/desktop/fxdesk.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
  install(FILES ${packaging_dir}/icons/fxdesk.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT runtime)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${packaging_dir}/icons/fxdesk-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME fxdesk.png COMPONENT runtime)
  endforeach()
  configure_file(${packaging_dir}/desktop/io.github.fxdesk.fxdesk.metainfo.xml.in
                 ${CMAKE_CURRENT_BINARY_DIR}/io.github.fxdesk.fxdesk.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/io.github.fxdesk.fxdesk.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT runtime)
endif()

# The manual page and the bash, zsh and fish completions, written from the command line's own
# help once the program is built, so they always describe the program they ship with.
if(FXDESK_BUILD_CLI AND TARGET fxdesk)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(cli_docs_dir ${CMAKE_CURRENT_BINARY_DIR}/cli-docs)
  set(cli_docs_outputs ${cli_docs_dir}/fxdesk.1 ${cli_docs_dir}/fxdesk.1.gz ${cli_docs_dir}/fxdesk.bash
                       ${cli_docs_dir}/_fxdesk ${cli_docs_dir}/fxdesk.fish)
  add_custom_command(
    OUTPUT ${cli_docs_outputs}
    COMMAND ${CMAKE_COMMAND} -E env --unset=FXDESK_API_KEY
            ${Python3_EXECUTABLE} ${packaging_dir}/cli_docs.py $<TARGET_FILE:fxdesk>
            ${cli_docs_dir} ${PROJECT_VERSION} ${FXDESK_RELEASE_DATE}
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${cli_docs_dir}/fxdesk.1
    DEPENDS fxdesk ${packaging_dir}/cli_docs.py
    COMMENT "Writing the manual page and the shell completions from fxdesk --help"
    VERBATIM)
  add_custom_target(fxdesk_cli_docs ALL DEPENDS ${cli_docs_outputs})
  install(FILES ${cli_docs_dir}/fxdesk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT runtime)
  install(FILES ${cli_docs_dir}/fxdesk.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME fxdesk COMPONENT runtime)
  install(FILES ${cli_docs_dir}/_fxdesk DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
          COMPONENT runtime)
  install(FILES ${cli_docs_dir}/fxdesk.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
          COMPONENT runtime)
endif()

# The window's manual page, compressed as manual pages are installed.
if(FXDESK_BUILD_APP)
  set(window_manual ${CMAKE_CURRENT_BINARY_DIR}/man/fxdesk-window.1.gz)
  add_custom_command(
    OUTPUT ${window_manual}
    COMMAND ${CMAKE_COMMAND} -E copy ${packaging_dir}/man/fxdesk-window.1
            ${CMAKE_CURRENT_BINARY_DIR}/man/fxdesk-window.1
    COMMAND ${GZIP_PROGRAM} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/man/fxdesk-window.1
    DEPENDS ${packaging_dir}/man/fxdesk-window.1
    VERBATIM)
  add_custom_target(fxdesk_window_manual ALL DEPENDS ${window_manual})
  install(FILES ${window_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()

# What Debian asks of every package's documentation folder: the copyright and a compressed
# changelog (the project's own CHANGELOG.md is installed beside them).
string(TIMESTAMP FXDESK_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${packaging_dir}/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(fxdesk_debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
foreach(component_package runtime:fxdesk development:fxdesk-dev)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${packaging_dir}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fxdesk)
set(CPACK_PACKAGE_VENDOR "The fxdesk developers")
set(CPACK_PACKAGE_CONTACT "The fxdesk developers <fxdesk@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries are public (fxdesk-dev builds against them), so the package declares them in a
# shlibs file, and dpkg's ldconfig trigger refreshes the linker's cache.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${packaging_dir}/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME fxdesk)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
# CPack puts the project's summary on the first line; these are the longer descriptions under it.
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "fxdesk collects the economic calendars of Forex Factory and FX Street\n"
    "and Forex Factory's news through a remote scraping service, and gives\n"
    "them to traders as a desktop window, a command line and a local service\n"
    "for their bots. Without an API key it runs on an offline demo source.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME fxdesk-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "fxdesk (= ${PROJECT_VERSION})")
string(CONCAT CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Development files of the fxdesk libraries: headers, CMake packages and\n"
    "pkg-config files of the Forex Factory and FX Street clients, the event\n"
    "store and the matcher.")
include(CPack)
