#!/usr/bin/env bash
# End to end: the unit's cable pulled and put back. With ovi27-sim stopped (its pseudo-terminal
# gone) '4' 'y' ends on the time-out screen; a key brings the main menu back. With ovi27-sim
# started again on the same link path, the next '4' connects it first (probe, customer code, the
# start-up reads, the hardware version) and 'y' reaches it. Then another unit, answering another
# customer code, is plugged in: '4' gets the probe and the connection to it and nothing more, and
# the time-out screen; 'q' ends with status 0 and sends it nothing, without restarting the
# program.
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
got=$(grep ' > ' "$frames" | sed 's/^[0-9.]* > //; s/  !.*//' | uniq | head -n 7 | tr '\n' ',')
[ "$got" = "0A 0A,01 01,04 03 07,04 04 08,07 BD C4,02 02,05 07 00 0C," ] ||
    fail "the unit found again was not connected first: $got"

# Another unit on the same path, with another customer code: it is refused and never written to.
kill -TERM "$sim_pid"
wait "$sim_pid" 2>/dev/null
frames=$out/frames_other.log
rm -f "$frames"
"$simtool" --link "$port" --log "$frames" --frame-gap-us 200000 --customer-code 40 \
    >"$out/sim_other.txt" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$port" ] && break; sleep 0.05; done
[ -e "$port" ] || fail "ovi27-sim made no device at $port the third time"
sleep 0.5
e2e_keys 4
wait_for_screen refused_screen.png 0000AA
e2e_keys space
wait_for_screen menu_refused.png FFFFFF
e2e_keys q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after 'q'"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" = 0 ] || fail "exit status after 'q' is $status, not 0"
got=$(grep ' > ' "$frames" | sed 's/^[0-9.]* > //; s/  !.*//' | uniq | tr '\n' ',')
[ "$got" = "0A 0A,01 01," ] || fail "the refused unit got more than the connection: $got"
grep -q "customer code 40" "$out/program.txt" || fail "no reason on standard error"
cleanup
echo "PASS: time-out screen in $out/timeout_screen.png, the unit found again, another refused"
