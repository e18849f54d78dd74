# Installs a finished build into a fresh prefix, component by component, and checks the layout a
# user relies on. Run by ctest:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DWITH_WINDOW=ON|OFF
#         -DCMAKE_INSTALL_{BIN,LIB,INCLUDE,DOC}DIR=<the build's folders> -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
foreach(component runtime development)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                          --component ${component}
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing the ${component} component failed")
  endif()
endforeach()

set(expected
    ${CMAKE_INSTALL_INCLUDEDIR}/kelo/kelo.hpp
    ${CMAKE_INSTALL_INCLUDEDIR}/brellin/brellin.hpp
    ${CMAKE_INSTALL_INCLUDEDIR}/fxcore/record.hpp
    ${CMAKE_INSTALL_INCLUDEDIR}/fxdesk/version.hpp
    ${CMAKE_INSTALL_LIBDIR}/libkelo.so
    ${CMAKE_INSTALL_LIBDIR}/libbrellin.so
    ${CMAKE_INSTALL_LIBDIR}/cmake/kelo/kelo-config.cmake
    ${CMAKE_INSTALL_LIBDIR}/cmake/brellin/brellin-config-version.cmake
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig/kelo.pc
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig/brellin.pc
    ${CMAKE_INSTALL_INCLUDEDIR}/matcher/matcher.hpp
    ${CMAKE_INSTALL_LIBDIR}/libfxmatch.so
    ${CMAKE_INSTALL_LIBDIR}/cmake/fxmatch/fxmatch-config.cmake
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig/fxmatch.pc
    ${CMAKE_INSTALL_DOCDIR}/LICENSE)
if(WITH_WINDOW)
  list(APPEND expected ${CMAKE_INSTALL_BINDIR}/fxdesk-window ${CMAKE_INSTALL_LIBDIR}/fxdesk/app.so)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
# Nothing of the build's internals: the window module only in its own folder, no static parts.
file(GLOB_RECURSE stray ${PREFIX}/*.a)
if(EXISTS ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/app.so)
  list(APPEND stray ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/app.so)
endif()
if(stray)
  message(FATAL_ERROR "the install holds files that are not for users: ${stray}")
endif()
message(STATUS "installed into ${PREFIX}")
