# Top-level commands: `make demo` and `make test` do all the set-up on a fresh Debian machine.
# Other targets: check, build, asan, tsan, fuzz, bench, package, install, clean, deps.

PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev libgtest-dev libgmock-dev \
            libbenchmark-dev hershey-fonts-data console-setup-linux xvfb xauth xdotool \
            x11-apps imagemagick zlib1g-dev dpkg-dev file clang libclang-rt-dev clang-format \
            libcli11-dev scdoc man-db groff-base lintian desktop-file-utils \
            libplplot-dev plplot-driver-cairo chromium fonts-liberation poppler-utils
# The Windows build's own: the cross compiler, Wine for its tests, the installer's compiler, and
# what Debian's source packages of SDL2 and libpng are unpacked and built with.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
                    wine wine64 nsis dpkg-dev
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps check configure build asan tsan fuzz test demo bench package install clean \
        windows windows-test deps-windows install-packages

all: build

# Install the Debian packages that are missing (as root, or through sudo).
deps:
	@$(MAKE) --no-print-directory install-packages LIST="$(PACKAGES)"

deps-windows: deps
	@$(MAKE) --no-print-directory install-packages LIST="$(WINDOWS_PACKAGES)"

install-packages:
	@missing=""; for p in $(LIST); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# The code rules: clang-format clean, the layers' include rules, no extern in .cpp files
# (tools/check.sh names each offending file:line).
check: deps
	tools/check.sh

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# The tty backend and its tests under ThreadSanitizer (only what those tests need).
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)

# The libFuzzer targets of the file loaders; skipped where clang is not installed.
fuzz: deps
	@if command -v clang++ >/dev/null; then \
	  cmake --preset fuzz && cmake --build --preset fuzz -j $(JOBS); \
	else echo "clang++ not installed: the fuzz targets are skipped"; fi

# The Windows build, cross-compiled into build-windows/ (the libraries Debian has no mingw build
# of are built once into build-windows/deps), and its tests under Wine.
windows: deps-windows
	JOBS=$(JOBS) packaging/windows/deps.sh $(CURDIR)/build-windows/deps
	packaging/windows/wine-env.sh build-windows sh -c \
	  'cmake --preset windows && cmake --build --preset windows -j $(JOBS)'

windows-test: windows
	packaging/windows/wine-env.sh build-windows ctest --preset windows -j $(JOBS)

# Every test: the code rules first, the normal build (end-to-end test included), then the
# sanitizer builds, then a bounded run of each fuzz target; the Debian package is built on the way.
test: check build asan tsan fuzz package
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
	@if [ -x build-fuzz/tests/fuzz/fuzz_browser ]; then ctest --preset fuzz -j $(JOBS); \
	else echo "no fuzz build: the fuzz runs are skipped"; fi

# The English edition on the in-process simulated control unit, in a window. It works in
# build/demo, a folder of its own: its job log, recordings, parameter files and screenshots stay
# in the build tree, out of the project's files.
demo: build
	mkdir -p build/demo
	cd build/demo && ../ovi27/ovi27-demo

# The table of every exchange against the line first, then each benchmark's own figures.
bench: build
	@build/bench/line/bench_line
	@for b in build/bench/*/bench_*; do [ "$$b" = build/bench/line/bench_line ] && continue; \
	  [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

# The Debian package (build/ovi27_<version>_<arch>.deb): editions, simulated unit, ovi27-file.
package: build
	cmake --build --preset default --target package

# The three editions, ovi27-sim and ovi27-file side by side in $(PREFIX)/bin, with their manual
# pages, desktop entries and icon under $(PREFIX)/share.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-fuzz
