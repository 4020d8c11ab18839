#!/usr/bin/env bash
# End to end: the unit's cable pulled and put back. With ovi27-sim stopped (its pseudo-terminal
# gone) '4' 'y' ends on the time-out screen; a key brings the main menu back. With ovi27-sim
# started again on the same link path, the next '4' 'y' reaches the new unit, and 'q' ends with
# 09 09 and status 0, without restarting the program.
# Usage: run_e2e_replug.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"

# Waits (at most 15 s) until the window shows: the yellow frame, and at (64, 80) the colour given
# (white on the main menu, blue on the time-out screen). Keeps the screenshot as $1.
wait_for_screen() {
    for _ in $(seq 75); do
        sleep 0.2
        screenshot "$1"
        [ "$(pixel "$out/$1" 0 0)" = FFFF55 ] && [ "$(pixel "$out/$1" 64 80)" = "$2" ] && return 0
    done
    fail "the screen of $out/$1 did not come"
}

e2e_start

# Unplugged: the unit's device goes away; the reset gives up after its time-outs.
kill -TERM "$sim_pid"
wait "$sim_pid" 2>/dev/null
sim_pid=""
e2e_keys 4 y
wait_for_screen timeout_screen.png 0000AA
e2e_keys space
wait_for_screen menu_again.png FFFFFF

# Plugged back: a new unit on the same path. The program finds it by itself.
frames=$out/frames_back.log
rm -f "$frames"
"$simtool" --link "$port" --log "$frames" --frame-gap-us 200000 >"$out/sim_back.txt" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$port" ] && break; sleep 0.05; done
[ -e "$port" ] || fail "ovi27-sim made no device at $port the second time"
sleep 0.5  # the device is tried again four times a second
e2e_keys 4 y
wait_for_frame "> 05 07 00 0C"
e2e_quit
echo "PASS: time-out screen in $out/timeout_screen.png, the unit found again"
