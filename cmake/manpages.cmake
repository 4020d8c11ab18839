# Manual pages: every docs/man/<name>.<section>.scd becomes the page <name>.<section> (scdoc), and
# its compressed copy for installation, in build/man. A new tool adds its page there, nothing
# else. The editions share one page, ovi27.1; ovi27-en.1, ovi27-it.1 and ovi27-fr.1 link to it.
find_program(OVI27_SCDOC scdoc)
find_program(OVI27_GZIP gzip)
set(OVI27_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(OVI27_MAN_PAGES "")
if(OVI27_SCDOC AND OVI27_GZIP)
  file(GLOB _man_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.scd)
  file(MAKE_DIRECTORY ${OVI27_MAN_DIR})
  set(_man_outputs "")
  foreach(src ${_man_sources})
    get_filename_component(page ${src} NAME_WLE)
    set(out ${OVI27_MAN_DIR}/${page})
    # .TH switches hyphenation back on after scdoc's .nh: it goes off again after it, so that no
    # path or option is broken across lines. gzip -n: no name or time in the compressed file, so
    # that builds are reproducible.
    add_custom_command(OUTPUT ${out} ${out}.gz
                       COMMAND sh -c "\"$0\" < \"$1\" | sed '/^\\.TH /a .nh' > \"$2\" && \"$3\" -9n -c \"$2\" > \"$2.gz\""
                               ${OVI27_SCDOC} ${src} ${out} ${OVI27_GZIP}
                       DEPENDS ${src} VERBATIM)
    list(APPEND _man_outputs ${out} ${out}.gz)
    list(APPEND OVI27_MAN_PAGES ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${_man_outputs})
  foreach(ed en it fr)
    file(CREATE_LINK ovi27.1 ${OVI27_MAN_DIR}/ovi27-${ed}.1 SYMBOLIC)
    file(CREATE_LINK ovi27.1.gz ${OVI27_MAN_DIR}/ovi27-${ed}.1.gz SYMBOLIC)
  endforeach()
else()
  message(WARNING "scdoc or gzip not found: no manual pages (make deps installs scdoc)")
endif()
