# Installation rules and the Debian package (`make package`, CPack's DEB generator). Every install()
# of the project is here: the three editions, the simulated unit, the parameter-file tool, the
# tool over the workshop's records (ovi27-log), the unit from a terminal (ovi27-unit), their manual
# pages, a desktop entry per edition with the icon, the copyright file and the changelog.
include(GNUInstallDirs)

set(OVI27_PACKAGE_MAINTAINER "OVI27 Maintainers <ovi27@example.org>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\" (also the changelog's signature)")

# --- Programs -----------------------------------------------------------------------------------
install(TARGETS ovi27-en ovi27-it ovi27-fr ovi27-sim ovi27-file ovi27-log ovi27-unit
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# --- Manual pages (cmake/manpages.cmake), the editions' links to their shared page with them ---
foreach(page ${OVI27_MAN_PAGES})
  string(REGEX MATCH "[0-9]$" _section ${page})
  install(FILES ${OVI27_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section})
endforeach()
if(OVI27_MAN_PAGES)
  foreach(ed en it fr)
    install(FILES ${OVI27_MAN_DIR}/ovi27-${ed}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endif()

# --- Desktop entries, one per edition -----------------------------------------------------------
set(_desktop_en_name "OVI27 (English)")
set(_desktop_en_generic "Gas control unit workshop tool")
set(_desktop_en_comment "Live data, vehicle and regulation setup and parameter files of the OVI 27 control unit")
set(_desktop_it_name "OVI27 (italiano)")
set(_desktop_it_generic "Programma d'officina per centralina gas")
set(_desktop_it_comment "Dati in tempo reale, configurazione vettura e regolazioni, file parametri della centralina OVI 27")
set(_desktop_fr_name "OVI27 (français)")
set(_desktop_fr_generic "Outil d'atelier pour centrale gaz")
set(_desktop_fr_comment "Données en direct, configuration véhicule et réglages, fichiers de paramètres de la centrale OVI 27")
foreach(ed en it fr)
  set(OVI27_DESKTOP_NAME "${_desktop_${ed}_name}")
  set(OVI27_DESKTOP_GENERIC "${_desktop_${ed}_generic}")
  set(OVI27_DESKTOP_COMMENT "${_desktop_${ed}_comment}")
  set(OVI27_DESKTOP_EXEC "ovi27-${ed}")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/ovi27.desktop.in
                 ${CMAKE_BINARY_DIR}/packaging/ovi27-${ed}.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/ovi27-${ed}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ovi27.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# --- Copyright file and changelog (a native package: changelog.gz) ---------------------------
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
find_program(OVI27_GZIP gzip)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$1.gz\"" ${OVI27_GZIP}
                           ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ovi27)

# --- The Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovi27)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workshop tool for the OVI 27 gas control unit")
# The long description, in lines that fit the package tools' 80 columns (lintian wants fewer
# than 80 with the leading space).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Reads and edits the settings of the OVI 27 self-tuning gas control unit"
       "over its serial line, shows its live data and keeps its parameters in"
       "files. English, Italian and French editions (ovi27-en, ovi27-it,"
       "ovi27-fr), the simulated control unit on a pseudo-terminal (ovi27-sim),"
       "a parameter-file inspector (ovi27-file), a tool over the job log and"
       "the live-data recordings the editions keep (ovi27-log), and the unit"
       "from a terminal for scripts and production lines (ovi27-unit).")
set(CPACK_PACKAGE_CONTACT "${OVI27_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# Libraries from the binaries (dpkg-shlibdeps), and the fonts the programs read at run time: the
# Hershey stroked fonts and the console's VGA bitmap fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hershey-fonts-data, console-setup-linux")
include(CPack)
