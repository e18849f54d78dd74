# Install rules of the project as a whole; each library adds its own through
# fxdesk_install_library (cmake/InstallLibrary.cmake).
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
