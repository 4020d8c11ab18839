# The Windows installer, build-windows/ovi27-<version>-setup.exe, made with NSIS from
# packaging/windows/ovi27.nsi.in: the Windows programs built so far and the fonts beside them.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(STATUS "makensis not found: no installer (make deps-windows installs NSIS)")
  return()
endif()
set(OVI27_SETUP ${CMAKE_BINARY_DIR}/ovi27-${PROJECT_VERSION}-setup.exe)
set(installed ovi27-demo ovi27-file)
set(fonts ${OVI27_STROKE_FONT_DIR}/rowmant.jhf ${OVI27_STROKE_FONT_DIR}/rowmand.jhf
          ${OVI27_STROKE_FONT_DIR}/scriptc.jhf ${OVI27_CONSOLE_FONT_DIR}/Uni2-VGA8.psf.gz
          ${OVI27_CONSOLE_FONT_DIR}/Uni2-VGA16.psf.gz)
set(OVI27_FILES "")
set(OVI27_REMOVE "")
foreach(t ${installed})
  string(APPEND OVI27_FILES "  File \"$<TARGET_FILE:${t}>\"\n")
  string(APPEND OVI27_REMOVE "  Delete \"$INSTDIR\\$<TARGET_FILE_NAME:${t}>\"\n")
endforeach()
set(OVI27_FONTS "")
foreach(f ${fonts})
  get_filename_component(n ${f} NAME)
  string(APPEND OVI27_FONTS "  File \"${f}\"\n")
  string(APPEND OVI27_REMOVE "  Delete \"$INSTDIR\\fonts\\${n}\"\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/ovi27.nsi.in
               ${CMAKE_BINARY_DIR}/ovi27.nsi.configured @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/ovi27.nsi INPUT ${CMAKE_BINARY_DIR}/ovi27.nsi.configured)
add_custom_command(OUTPUT ${OVI27_SETUP}
                   COMMAND ${MAKENSIS} -V2 ${CMAKE_BINARY_DIR}/ovi27.nsi
                   DEPENDS ${installed} ${CMAKE_BINARY_DIR}/ovi27.nsi ${fonts}
                   COMMENT "Windows installer ${OVI27_SETUP}")
add_custom_target(installer ALL DEPENDS ${OVI27_SETUP})
