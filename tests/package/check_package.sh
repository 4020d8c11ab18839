#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch directory, unpacks it there and checks that
# it holds the six programs, their manual pages, the three desktop entries and their icon, the
# copyright file and the changelog, depends on the libraries and fonts the programs use, and that
# ovi27-file and ovi27-log run from the unpacked tree.
# Usage: check_package.sh CPACK CPACK_CONFIG SCRATCH_DIR. Exit 77 when dpkg tools are missing.
set -euo pipefail
cpack=$1 config=$2 out=$3

for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -G DEB -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
root=$out/root
dpkg-deb -x "$deb" "$root"

echo "--- contents of $(basename "$deb"):"
dpkg-deb -c "$deb" | awk '{print $6}'

# Exactly the programs, nothing from the tests or the demo.
expected="ovi27-en ovi27-file ovi27-fr ovi27-it ovi27-log ovi27-sim ovi27-unit"
found=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "usr/bin holds '$found', expected '$expected'"
for p in $expected; do
    [ -x "$root/usr/bin/$p" ] || fail "$p is not executable"
done

for ed in en it fr; do
    entry=$root/usr/share/applications/ovi27-$ed.desktop
    [ -f "$entry" ] || fail "no desktop entry for ovi27-$ed"
    grep -qx '\[Desktop Entry\]' "$entry" || fail "ovi27-$ed.desktop has no [Desktop Entry] group"
    grep -qx "Exec=ovi27-$ed --workshop" "$entry" || fail "ovi27-$ed.desktop does not start ovi27-$ed"
    grep -qx "Icon=ovi27" "$entry" || fail "ovi27-$ed.desktop names no icon"
    grep -qx 'Type=Application' "$entry" || fail "ovi27-$ed.desktop is not an application"
done

[ -f "$root/usr/share/icons/hicolor/scalable/apps/ovi27.svg" ] || fail "no icon under hicolor"
for p in $expected; do
    page=$root/usr/share/man/man1/$p.1.gz
    [ -e "$page" ] || fail "no manual page for $p"
    gzip -dc "$page" | grep -q '^\.SH' || fail "the manual page of $p is not a page"
done
[ "$(readlink "$root/usr/share/man/man1/ovi27-en.1.gz")" = ovi27.1.gz ] ||
    fail "ovi27-en.1.gz is not a link to the editions' page"
[ -f "$root/usr/share/doc/ovi27/copyright" ] || fail "no copyright file"
gzip -dc "$root/usr/share/doc/ovi27/changelog.gz" | head -n1 | grep -q "^ovi27 ($(dpkg-deb -f "$deb" Version))" ||
    fail "the changelog does not begin with this version"

depends=$(dpkg-deb -f "$deb" Depends)
echo "--- Depends: $depends"
for d in hershey-fonts-data console-setup-linux libsdl2 libc6 libstdc++6; do
    echo ", $depends" | grep -q ", $d[ ,(-]\|, $d\$" || fail "Depends lacks $d"
done

help=$("$root/usr/bin/ovi27-file" --help) || fail "ovi27-file --help failed"
grep -q '^Usage: ovi27-file show FILE.ovi' <<<"$help" || fail "ovi27-file --help: $help"
help=$("$root/usr/bin/ovi27-log" jobs --help) || fail "ovi27-log jobs --help failed"
grep -q 'Usage: ovi27-log jobs' <<<"$help" || fail "ovi27-log jobs --help: $help"
echo "package ok"
