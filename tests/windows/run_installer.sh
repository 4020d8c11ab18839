#!/usr/bin/env bash
# The Windows installer as a workshop deploys it: installed silently (/S) into a fresh Wine
# prefix, it puts the programs and their fonts in Program Files\OVI27 and its entry in the list of
# installed programs; installed again, it replaces them in place; its uninstaller, silent too,
# leaves neither files nor entries behind. An installer whose exit status says 0 but that
# installed nothing (a 32-bit one on a 64-bit-only system) fails here: the files are looked at.
# Usage: run_installer.sh <setup.exe> <output folder>   (run inside packaging/windows/wine-env.sh)
# Exit 77 when Wine is missing.
set -u
setup=$1
out=$2
command -v wine >/dev/null || { echo "SKIP: wine not installed"; exit 77; }
rm -rf "$out" && mkdir -p "$out" || exit 1
export WINEPREFIX=$out/prefix
export HOME=$out/home
mkdir -p "$HOME"
fail() {
    echo "FAIL: $*"
    wineserver -k 2>/dev/null
    exit 1
}
wineboot -i >/dev/null 2>&1 || fail "no Wine prefix"
dir="$WINEPREFIX/drive_c/Program Files/OVI27"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OVI27'
expected="fonts fonts/Uni2-VGA16.psf.gz fonts/Uni2-VGA8.psf.gz fonts/rowmand.jhf fonts/rowmant.jhf fonts/scriptc.jhf ovi27-demo.exe ovi27-file.exe uninstall.exe"
installed() { (cd "$dir" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//'); }

for round in first second; do
    wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "$round install: exit status $?"
    [ "$(installed)" = "$expected" ] || fail "$round install: $(installed)"
    [ -s "$dir/fonts/rowmant.jhf" ] || fail "$round install: an empty font"
    wine reg query "$key" /v DisplayName </dev/null 2>/dev/null | grep -q "OVI27" ||
        fail "$round install: no entry in the installed programs"
done

# The uninstaller copies itself to a temporary folder and goes on there: its work is waited for.
wine "$dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "uninstall: exit status $?"
for _ in $(seq 100); do
    [ -e "$dir" ] || break
    sleep 0.1
done
[ -e "$dir" ] && fail "uninstall left: $(installed)"
wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "uninstall left the entry"
wineserver -k 2>/dev/null
echo "PASS: silent install, install again in place, silent uninstall leaving nothing"
