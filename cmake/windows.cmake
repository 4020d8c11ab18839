# The Windows build (cross-compiled with mingw-w64, see cmake/mingw-w64-x86_64.cmake): the
# libraries of packaging/windows/deps.sh under WINDOWS_DEPS_PREFIX, every program linked
# statically (a missing runtime DLL would end it without a word), GoogleTest built from Debian's
# sources. Included by the top-level CMakeLists.txt before the libraries are looked for.
set(WINDOWS_DEPS_PREFIX "" CACHE PATH "Where packaging/windows/deps.sh installed SDL2 and libpng")
if(NOT EXISTS "${WINDOWS_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No SDL2 in WINDOWS_DEPS_PREFIX (${WINDOWS_DEPS_PREFIX}): run "
                      "packaging/windows/deps.sh first (make windows does)")
endif()
add_link_options(-static)
# Windows 7's API and up: the serial and file calls used are all there.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)

# CLI11: its headers alone (its CMake package would put the host's /usr/include on the path).
include_directories(SYSTEM ${WINDOWS_DEPS_PREFIX}/cli11)
add_library(CLI11::CLI11 INTERFACE IMPORTED)

# SDL2 and libpng, static, with the system libraries they need. The programs keep their own
# main(): SDL's is not used (SDL_MAIN_HANDLED).
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${WINDOWS_DEPS_PREFIX}/include/SDL2)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${WINDOWS_DEPS_PREFIX}/lib/libSDL2.a
    m user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
set(ZLIB_LIBRARY /usr/x86_64-w64-mingw32/lib/libz.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR /usr/x86_64-w64-mingw32/include CACHE PATH "" FORCE)
set(PNG_LIBRARY ${WINDOWS_DEPS_PREFIX}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${WINDOWS_DEPS_PREFIX}/include CACHE PATH "" FORCE)

# GoogleTest from Debian's sources (libgtest-dev ships them in /usr/src/googletest), under the
# names find_package(GTest) gives on Linux.
if(BUILD_TESTING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gmock gtest_main)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endif()
