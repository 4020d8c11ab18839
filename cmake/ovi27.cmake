# Helpers that put the executables together: every piece is an object library, and each
# executable links the backends it needs (the platform services are chosen at link time).

# ovi27_objects(<name> <dir> [LIBS ...]): an object library of every .cpp directly in <dir> but
# entry.cpp (the editions' main, which ovi27/ keeps beside its modules).
function(ovi27_objects name dir)
  cmake_parse_arguments(O "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/entry\\.cpp$")
  add_library(${name} OBJECT ${srcs})
  if(O_LIBS)
    target_link_libraries(${name} PUBLIC ${O_LIBS})
  endif()
endfunction()

# The system's own code with one edition's texts.
function(ovi27_system_libs out edition)
  set(${out} ovi27_main comuni workshop valori seriale texts_${edition} PARENT_SCOPE)
endfunction()

# ovi27_program(<target> EDITION en|it|fr UART tty|simuart|<object lib> SCREEN sdl|headless
#               SOURCES ...)
function(ovi27_program target)
  cmake_parse_arguments(P "" "EDITION;UART;SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  ovi27_system_libs(sys ${P_EDITION})
  if(TARGET uart_${P_UART})
    set(uart uart_${P_UART})
  else()
    set(uart ${P_UART})
  endif()
  target_link_libraries(${target} PRIVATE ${sys} ${uart} plat_${P_SCREEN} plat_core ${P_LIBS})
  if(P_UART STREQUAL "simuart")
    target_link_libraries(${target} PRIVATE sim_unit)
  endif()
endfunction()

# ovi27_test(<name> SOURCES ... [SYSTEM [EDITION en|it|fr]] [SCREEN headless|realtime|sdl]
#            [POSIX_SOURCES ...] [LIBS ...] [LABELS ...] [PROPERTIES ...]): a GoogleTest binary with the test-support
# library (tests/support/), on the headless backend unless SCREEN names another (the tty tests
# run on the real-time one, the windowed backend's own tests on sdl). SYSTEM links the whole
# system (English texts unless EDITION says otherwise) with the simulated UART and unit.
# PROPERTIES are further ctest properties of its tests (name value pairs). POSIX_SOURCES are left
# out of the Windows build: tests of what only POSIX has (fork, signals, permission bits, fifos).
function(ovi27_test name)
  cmake_parse_arguments(T "SYSTEM" "EDITION;SCREEN" "SOURCES;POSIX_SOURCES;LIBS;LABELS;PROPERTIES"
                        ${ARGN})
  if(NOT WIN32)
    list(APPEND T_SOURCES ${T_POSIX_SOURCES})
  endif()
  # A binary built for a named edition prefixes its tests with it: the same tests run per edition.
  set(prefix "")
  if(T_EDITION)
    set(prefix "${T_EDITION}.")
  else()
    set(T_EDITION en)
  endif()
  if(NOT T_SCREEN)
    set(T_SCREEN headless)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ovi27_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main plat_${T_SCREEN} plat_core ${T_LIBS})
  if(T_SYSTEM)
    ovi27_system_libs(sys ${T_EDITION})
    target_link_libraries(${name} PRIVATE ${sys} uart_simuart sim_unit)
    target_compile_definitions(${name} PRIVATE OVI27_EDITION="${T_EDITION}")
  endif()
  target_compile_definitions(${name} PRIVATE OVI27_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_PREFIX "${prefix}"
                       PROPERTIES LABELS "${T_LABELS}" ${T_PROPERTIES}
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# Every folder below tests/ and bench/ with a CMakeLists.txt of its own.
function(ovi27_add_children dir)
  file(GLOB children CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(child ${children})
    get_filename_component(d ${child} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()
