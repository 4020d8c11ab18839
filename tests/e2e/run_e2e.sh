#!/usr/bin/env bash
# End to end: the real English edition (serial device + window) under a virtual X server against
# ovi27-sim on a pseudo-terminal. It must reach the main menu (screenshot kept), '4' 'y' must put
# the reset frame 05 07 00 0C in the simulator's log, and 'q' must end with 09 09 and status 0.
# Usage: run_e2e.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"

e2e_start
e2e_keys 4 y
wait_for_frame "> 05 07 00 0C"
[ "$(count_frames '> 05 07 00 0C')" = 1 ] || fail "the reset was sent more than once"
e2e_quit
echo "PASS: main menu screenshot in $out/main_menu.png"
