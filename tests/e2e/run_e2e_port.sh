#!/usr/bin/env bash
# End to end: an edition built on two device paths that never exist finds the unit where its
# command line sends it: ovi27-sim's link given with --port (mode "option"), as the second of two
# --port after a device that is not there (mode "second"), or in OVI27_PORT (mode "env"). It must
# reach the main menu, send the reset on '4' 'y' and leave on 'q' with 09 09 and status 0.
# Usage: run_e2e_port.sh <option|second|env> <edition binary> <ovi27-sim> <link path>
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
*) echo "unknown mode $mode"; exit 2 ;;
esac
. "$(dirname "$0")/e2e_lib.sh" "$mode" "$app" "$simtool" "$port" "$out"

e2e_start
e2e_keys 4 y
wait_for_frame "> 05 07 00 0C"
[ "$(count_frames '> 05 07 00 0C')" = 1 ] || fail "the reset was sent more than once"
e2e_quit
grep -q '^ovi27: ' "$out/program.txt" && fail "diagnostics printed although the unit was found"
echo "PASS ($mode): main menu screenshot in $out/main_menu.png"
