#!/usr/bin/env bash
# End to end for one language edition: the real Italian or French edition (serial device + window)
# under a virtual X server against ovi27-sim on a pseudo-terminal. It must reach its main menu
# (screenshot kept as main_menu_<edition>.png) and leave on 'q' with the disconnection and status 0.
# When the headless run of the same edition left its main menu (expected PNG, 640 x 480), the
# window must show exactly that picture: the edition's own texts, nothing cut or garbled.
# Usage: run_e2e_edition.sh <edition> <edition binary> <ovi27-sim> <first port path>
#        <output directory> [expected PNG]. Exit 77 when the X tools are missing.
set -u
edition=$1
app=$2
simtool=$3
port=$4
out=$5
expected=${6:-}
command -v compare >/dev/null || { echo "SKIP: compare not installed"; exit 77; }
. "$(dirname "$0")/e2e_lib.sh"

e2e_start
shot=$out/main_menu_$edition.png
mv "$out/main_menu.png" "$shot"
if [ -n "$expected" ] && [ -f "$expected" ]; then
    # The window shows the picture at a whole scale: bring it back to 640 x 480 pixel for pixel.
    convert "$shot" -sample 640x480! "$out/main_menu_${edition}_640.png" ||
        fail "cannot scale $shot"
    differ=$(compare -metric AE "$out/main_menu_${edition}_640.png" "$expected" null: 2>&1)
    [ "$differ" = 0 ] ||
        fail "the $edition main menu differs from the headless picture in $differ pixels ($shot)"
fi
e2e_quit
echo "PASS: $edition main menu screenshot in $shot"
