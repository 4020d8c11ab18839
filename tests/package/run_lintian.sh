#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch directory and runs lintian on it: any error
# or warning fails (lintian's own notice about running as root is not about the package).
# Usage: run_lintian.sh CPACK CPACK_CONFIG SCRATCH_DIR. Exit 77 when lintian is missing.
set -uo pipefail
cpack=$1 config=$2 out=$3
command -v lintian >/dev/null || { echo "SKIP: lintian not installed"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one .deb"; exit 1; }
lintian --no-cfg --display-info "${debs[0]}" >"$out/lintian.txt" 2>&1
status=$?
grep -v 'running with root privileges is not recommended' "$out/lintian.txt" >"$out/findings.txt"
echo "--- lintian $(lintian --version | awk '{print $2}') on $(basename "${debs[0]}"), status $status:"
cat "$out/lintian.txt"
if grep -Eq '^[EW]: ' "$out/findings.txt"; then
    echo "FAIL: lintian reports errors or warnings"
    exit 1
fi
# A status of its own (lintian could not run) is a failure too; tags of info level are shown only.
[ "$status" = 0 ] || grep -q '^I: ' "$out/findings.txt" || { echo "FAIL: lintian ended with $status"; exit 1; }
echo "lintian clean: no error, no warning"
