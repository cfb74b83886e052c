# Installation and packages. On Linux: the programs, a menu entry, the icon
# and the README, packed by CPack into a Debian package. In the Windows cross
# build: Quarnet.exe, quarnet-cli.exe and a short readme, packed into a zip.
#   cmake --install BUILD [--prefix DIR]      cpack --config BUILD/CPackConfig.cmake
# scripts/package builds both into dist/.
include(GNUInstallDirs)
set(QUARNET_PACKAGE_CONTACT "Quarnet developers <quarnet@example.org>"
    CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME quarnet)
set(CPACK_PACKAGE_VENDOR "Quarnet")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station data configuration tool for vapor-recovery monitoring")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarnet is the configuration tool with which a gas-station operator, or the\n"
    "installer of the station's vapor-recovery monitoring system, enters the\n"
    "station's data for the regional environmental platform, one dialog per\n"
    "region. Every edit is checked and written at once to Quarnet.ini in the\n"
    "current folder (GBK text), which the monitoring system reads and uploads.\n"
    "quarnet-cli plays replay files and reads or writes single keys without a\n"
    "window.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${QUARNET_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
# Whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  install(TARGETS Quarnet quarnet-cli RUNTIME DESTINATION .)
  # Notepad reads it on every Windows version: UTF-8 with a byte-order mark, CR LF.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
                 ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  # scripts/package ships both: x64 for 64-bit Windows, x86 for 32-bit Windows.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(QUARNET_ARCH x86)
  else()
    set(QUARNET_ARCH x64)
  endif()
  set(CPACK_PACKAGE_FILE_NAME Quarnet-${PROJECT_VERSION}-windows-${QUARNET_ARCH})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

  # The setup program (packaging/windows/Quarnet.nsi) beside the zip, built
  # with the same programs by Debian's NSIS and named as the zip is.
  find_program(QUARNET_MAKENSIS makensis)
  if(QUARNET_MAKENSIS)
    set(QUARNET_SETUP
        ${CPACK_PACKAGE_DIRECTORY}/Quarnet-${PROJECT_VERSION}-windows-${QUARNET_ARCH}-setup.exe)
    # The one folder the setup program takes the programs from.
    set(QUARNET_SETUP_PROGRAMS ${PROJECT_BINARY_DIR}/setup-programs)
    set(nsi ${PROJECT_SOURCE_DIR}/packaging/windows/Quarnet.nsi)
    add_custom_command(
      OUTPUT ${QUARNET_SETUP}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUARNET_SETUP_PROGRAMS}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARNET_SETUP_PROGRAMS} ${CPACK_PACKAGE_DIRECTORY}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Quarnet> $<TARGET_FILE:quarnet-cli>
              ${PROJECT_BINARY_DIR}/packaging/README.txt ${QUARNET_SETUP_PROGRAMS}
      COMMAND ${QUARNET_MAKENSIS} -INPUTCHARSET UTF8 -WX -V2 -DVERSION=${PROJECT_VERSION}
              "-DPUBLISHER=${CPACK_PACKAGE_VENDOR}" -DARCH=${QUARNET_ARCH}
              -DPROGRAMS=${QUARNET_SETUP_PROGRAMS} -DOUTFILE=${QUARNET_SETUP} ${nsi}
      DEPENDS Quarnet quarnet-cli ${nsi} ${PROJECT_BINARY_DIR}/packaging/README.txt
              ${PROJECT_SOURCE_DIR}/res/win32/Quarnet.ico
      VERBATIM)
    add_custom_target(setup ALL DEPENDS ${QUARNET_SETUP})
    # The setup program in a Wine prefix of its own: the upgrade from the
    # first release (its setup program built from its commit once, kept in
    # first-release/), the shortcuts, the other kind, uninstall. A new prefix
    # takes a while on a busy machine.
    if(QUARNET_TESTS)
      add_test(NAME win32.setup
               COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/windows_installer_test.sh
                       ${QUARNET_SETUP} ${nsi} ${QUARNET_SETUP_PROGRAMS} ${PROJECT_VERSION}
                       ${PROJECT_BINARY_DIR}/setup-test ${PROJECT_SOURCE_DIR}
                       ${PROJECT_BINARY_DIR}/first-release ${QUARNET_ARCH})
      set_tests_properties(win32.setup PROPERTIES TIMEOUT 1200 RUN_SERIAL ON)
    endif()
  endif()
else()
  install(TARGETS quarnet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The release's day: the day of the build, or SOURCE_DATE_EPOCH's.
  string(TIMESTAMP QUARNET_RELEASE_DATE "%Y-%m-%d" UTC)
  set(QUARNET_METAINFO ${PROJECT_BINARY_DIR}/packaging/org.example.quarnet.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/quarnet.metainfo.xml.in ${QUARNET_METAINFO}
                 @ONLY)
  if(QUARNET_QT)
    install(TARGETS quarnet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/quarnet.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # Software centres list the package by its AppStream metadata.
    install(FILES ${QUARNET_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/icons/hicolor
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  endif()
  # Debian keeps a package's documents under the package's name.
  set(QUARNET_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quarnet)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QUARNET_DOCDIR})

  # What Debian asks of every package: the copyright, a compressed changelog
  # and manual pages.
  set(QUARNET_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  string(TIMESTAMP QUARNET_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  function(quarnet_install_gzipped source name destination)
    set(plain ${PROJECT_BINARY_DIR}/packaging/${name})
    configure_file(${source} ${plain} @ONLY)
    # Compressed when installed, without a time stamp, so the bytes repeat.
    install(CODE "execute_process(COMMAND gzip -9nc \"${plain}\" OUTPUT_FILE \"${plain}.gz\")")
    install(FILES ${plain}.gz DESTINATION ${destination})
  endfunction()
  quarnet_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in changelog
                          ${QUARNET_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${QUARNET_DOCDIR})
  quarnet_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/linux/quarnet-cli.1 quarnet-cli.1
                          ${CMAKE_INSTALL_MANDIR}/man1)
  if(QUARNET_QT)
    quarnet_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/linux/quarnet.1 quarnet.1
                            ${CMAKE_INSTALL_MANDIR}/man1)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The dialogs are Chinese, and so are Qt's own texts in them.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
endif()

include(CPack)
