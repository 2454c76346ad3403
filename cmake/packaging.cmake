# What `make package` ships: on Linux a Debian package with the manual page,
# from the native build; on Windows a zip with the executable, from the
# windows build. The Windows executable carries no version resource.

if(WIN32)
  install(TARGETS qelinfo RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
else()
  include(GNUInstallDirs)
  install(TARGETS qelinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Debian keeps manual pages and its changelog gzipped, without a time stamp.
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
  foreach(file docs/qelinfo.1 packaging/changelog.Debian)
    get_filename_component(name ${file} NAME)
    add_custom_command(
      OUTPUT ${name}.gz
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${file} > ${name}.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/${file})
    list(APPEND gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(gzipped ALL DEPENDS ${gzipped})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qelinfo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz packaging/copyright README.md
          DESTINATION ${docdir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Qel team <qelinfo@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the Qel team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system and network diagnosis on one console")
# The long description; Debian's first line is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "qelinfo clears the terminal, greets the user, and shows the machine's
system and network diagnosis in the words and layout of the Windows tools
systeminfo, ipconfig, getmac and netstat: the machine, its firmware,
memory and network cards, each adapter with its addresses and gateways,
each physical address, and the open TCP connections. It reads them from
the kernel's netlink sockets and files, starts no other program and looks
nothing up on the network.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
