#!/bin/sh
# The libraries the Windows build needs that Debian ships no mingw build of, cross-built once from
# Debian's own source packages into a cache: SDL2 and libpng (zlib is Debian's mingw package).
# CLI11 is header-only: its headers are copied into a folder of their own, since its CMake
# configuration would put the host's /usr/include on the cross compiler's path.
# Usage: packaging/windows/deps.sh PREFIX   (a folder of the build tree; done again only when
# the stamp of this script's version is missing)
set -eu
prefix=$1
stamp=$prefix/.deps-1
[ -f "$stamp" ] && exit 0
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$prefix/src
mkdir -p "$work" "$prefix"
jobs=${JOBS:-2}

# Debian's source packages through a source list of our own: the machine's apt configuration is
# left as it is. The same archive and suite as the machine's binary packages.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "deb-src http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
apt_opts="-o Dir::Etc::SourceList=$apt_dir/sources.list -o Dir::Etc::SourceParts=/dev/null \
 -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache::Archives=$apt_dir/archives \
 -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
apt-get $apt_opts update -qq
cd "$work"
# shellcheck disable=SC2086
[ -d sdl2 ] || { apt-get $apt_opts source -qq --download-only libsdl2 &&
    dpkg-source -x --no-check libsdl2_*.dsc sdl2 >/dev/null; }
# shellcheck disable=SC2086
[ -d png ] || { apt-get $apt_opts source -qq --download-only libpng1.6 &&
    dpkg-source -x --no-check libpng1.6_*.dsc png >/dev/null; }

toolchain=$src/cmake/mingw-w64-x86_64.cmake
# SDL2, static only: the programs are linked statically.
cmake -S sdl2 -B build-sdl2 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
cmake --build build-sdl2 -j "$jobs" >/dev/null
cmake --install build-sdl2 >/dev/null
# libpng, static, over Debian's mingw zlib.
cmake -S png -B build-png -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF \
    -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >/dev/null
cmake --build build-png -j "$jobs" >/dev/null
cmake --install build-png >/dev/null
# CLI11's headers alone.
mkdir -p "$prefix/cli11"
cp -r /usr/include/CLI "$prefix/cli11/"
touch "$stamp"
echo "windows deps: SDL2, libpng and CLI11 in $prefix"
