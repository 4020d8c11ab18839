#!/usr/bin/env bash
# The desktop entries as built: desktop-file-validate says nothing about them (no error, warning
# or hint), each starts its edition in the workshop folder, and the icon they name is the one
# installed under the hicolor theme, an SVG.
# Usage: check_desktop.sh ICON_SVG ENTRY.desktop... Exit 77 when desktop-file-validate is missing.
set -u
icon=$1
shift
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate missing"; exit 77; }
failures=0
for entry in "$@"; do
    said=$(desktop-file-validate "$entry" 2>&1)
    ed=$(basename "$entry" .desktop)
    if [ -n "$said" ]; then
        echo "FAIL $ed:"; echo "$said"; failures=$((failures + 1))
    elif ! grep -qx "Exec=$ed --workshop" "$entry"; then
        echo "FAIL $ed: does not start $ed --workshop"; failures=$((failures + 1))
    elif ! grep -qx "Icon=$(basename "$icon" .svg)" "$entry"; then
        echo "FAIL $ed: no Icon=$(basename "$icon" .svg)"; failures=$((failures + 1))
    else
        echo "ok   $ed"
    fi
done
grep -q '<svg' "$icon" || { echo "FAIL: $icon is no SVG"; failures=$((failures + 1)); }
exit $((failures > 0))
