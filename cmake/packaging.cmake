# What the packages hold: on Linux, for the Debian package, the program,
# its manual page, copyright file and changelog; on Windows, for the zip,
# the executable with the README and the licence. packaging/make-packages.sh
# makes both from the install trees.

if(WIN32)
  install(TARGETS qelinfo RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
else()
  include(GNUInstallDirs)
  install(TARGETS qelinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Debian keeps manual pages and changelogs gzipped, without a time stamp.
  # A package of our own is a native one, whose changelog is changelog.gz.
  set(docdir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
  foreach(file docs/qelinfo.1 packaging/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(
      OUTPUT ${name}.gz
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${file} > ${name}.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/${file})
    list(APPEND gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(gzipped ALL DEPENDS ${gzipped})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qelinfo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz packaging/copyright README.md
          DESTINATION ${docdir})
endif()
