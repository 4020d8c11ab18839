#!/usr/bin/env bash
# End to end: an edition built on two device paths that never exist finds the unit where its
# command line sends it: ovi27-sim's link given with --port (mode "option"), as the second of two
# --port after a device that is not there (mode "second"), or in OVI27_PORT (mode "env"). It must
# reach the main menu, send the reset on '4' 'y' and leave on 'q' with 09 09 and status 0. Mode
# "workshop" starts it as the desktop menu does (--workshop, with a scratch home folder): the
# workshop folder is made there and a Print Screen lands in it, not where it was started.
# Usage: run_e2e_port.sh <option|second|env|workshop> <edition binary> <ovi27-sim> <link path>
#        <output directory>. Exit 77 when the X tools are missing.
set -u
mode=$1
app=$2
simtool=$3
port=$4
out=$5
case "$mode" in
option) app_args=(--port "$port") ;;
second) app_args=(--port "$(dirname "$port")/ttyNotThere" --port "$port") ;;
env) app_args=(); export OVI27_PORT=$port ;;
workshop) app_args=(--port "$port" --workshop); export HOME=$out/home ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
. "$(dirname "$0")/e2e_lib.sh" "$mode" "$app" "$simtool" "$port" "$out"

if [ "$mode" = workshop ]; then
    rm -rf "$HOME"
    mkdir -p "$HOME"
fi
e2e_start
if [ "$mode" = workshop ]; then
    [ -d "$HOME/OVI27" ] || fail "no workshop folder made in the home folder"
    e2e_keys Print
    for _ in $(seq 50); do ls "$HOME"/OVI27/ovi27-*.png >/dev/null 2>&1 && break; sleep 0.1; done
    ls "$HOME"/OVI27/ovi27-*.png >/dev/null 2>&1 || fail "the screenshot is not in the workshop folder"
    ls "$out"/ovi27-*.png >/dev/null 2>&1 && fail "the screenshot went where the program was started"
fi
e2e_keys 4 y
wait_for_frame "> 05 07 00 0C"
[ "$(count_frames '> 05 07 00 0C')" = 1 ] || fail "the reset was sent more than once"
e2e_quit
grep -Eq '^ovi27: .*(no such device|serial device)' "$out/program.txt" &&
    fail "diagnostics printed although the unit was found"
echo "PASS ($mode): main menu screenshot in $out/main_menu.png"
