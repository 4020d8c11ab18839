#!/usr/bin/env bash
# End to end, the cable pulled: the device link of ovi27-sim removed and the simulator killed
# (SIGKILL, so nothing of it is tidied up) in the middle of one activity of the real English
# edition. The edition must show "TIMEOUT ERROR !",
# stay quiet while the unit is gone (its processor time over the 5 s after the kill below 5 % of
# a core, from /proc/PID/stat), hold no descriptor of the dead pseudo-terminal any more, let the
# user leave, and end with status 0.
#   live   live data (key 1); the time-out screens dismissed with Esc, then Q at the menu
#   setup  vehicle setup (key 2), the TPS type's option list open; the write that follows fails;
#          Esc dismisses the time-out screen, which leaves the setup for the main menu; Q leaves
#          the program
#   save   a parameter file being saved (key 3, 1); the window is closed on the time-out screen;
#          no file, not even a short or empty one, is left behind
#   load   a parameter file being loaded (key 3, 2, Enter); Q dismisses the time-out screen, Esc
#          leaves the file screen and the window is closed at the main menu; the file is intact
# Usage: run_e2e_unplug.sh <case> <edition binary> <ovi27-sim> <first port path> <output directory>
#        <close_window helper>. Exit 77 when the X tools are missing.
set -u
case_name=$1
app=$2
simtool=$3
port=$4
out=$5
close_window=$6
. "$(dirname "$0")/e2e_lib.sh"

clk_tck=$(getconf CLK_TCK)
file=$out/unplug_1.ovi

cpu_ticks() {  # user + system time of the program so far, in clock ticks
    sed 's/^.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'
}
# The screen shown now: timeout, menu, or other (screenshot kept as $1).
which_screen() {
    screenshot "$1"
    local frame red text
    frame=$(pixel "$out/$1" 0 0)
    text=$(pixel "$out/$1" 64 80)
    red=$(pixel "$out/$1" 600 430)  # the red box around "TIMEOUT ERROR !", at scale 2
    if [ "$frame" = FFFF55 ] && [ "$text" = 0000AA ] && [ "$red" = AA0000 ]; then
        echo timeout
    elif [ "$frame" = FFFF55 ] && [ "$text" = FFFFFF ]; then
        echo menu
    else
        echo other
    fi
}
wait_for_screen() {  # $1 the screen awaited, $2 the screenshot's name; at most 15 s
    for _ in $(seq 75); do
        [ "$(which_screen "$2")" = "$1" ] && return 0
        sleep 0.2
    done
    fail "no $1 screen (screenshot: $out/$2)"
}
# Whether the program still holds a descriptor of the given device.
holds_device() {
    local fd
    for fd in /proc/"$app_pid"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}
# The cable pulled: the device's link removed and the simulator killed at once, its
# pseudo-terminal gone with it; the keys given
# are typed right after. Then 5 s without a key, the program's processor time measured, the
# time-out screen awaited and the device's descriptor checked.
unplug() {
    local pts before after ms
    pts=$(readlink -f "$port")
    holds_device "$pts" || fail "the program does not hold $pts before the unplug"
    before=$(cpu_ticks)
    # The device's name goes first, as a USB adapter's does: a killed simulator would leave its
    # link behind, and the program, trying the path again, could meet a new terminal of that
    # number that belongs to someone else.
    rm -f "$port"
    kill -KILL "$sim_pid"
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
    [ $# -gt 0 ] && e2e_keys "$@"
    sleep 5
    after=$(cpu_ticks)
    ms=$(( (after - before) * 1000 / clk_tck ))
    awk -v c="$case_name" -v ms="$ms" 'BEGIN {
        printf "cpu after the unplug (%s): %d ms of processor time in 5 s (%.1f %% of a core)\n", c, ms, ms / 50 }' |
        tee "$out/cpu.txt"
    [ "$ms" -lt 250 ] || fail "the program used $ms ms of processor time in the 5 s after the unplug"
    wait_for_screen timeout timeout_screen.png
    holds_device "$pts" && fail "the program still holds $pts after the unplug"
    return 0
}
# Dismisses time-out screens with the key given until the screen awaited ($2) shows: the live
# data may show "TIMEOUT ERROR !" more than once.
dismiss_until() {
    for k in 1 2 3 4; do
        e2e_keys "$1"
        sleep 0.5
        for _ in $(seq 40); do
            s=$(which_screen after_timeout.png)
            [ "$s" = "$2" ] && return 0
            [ "$s" = timeout ] && break
            sleep 0.2
        done
    done
    fail "the $2 screen did not come back (screenshot: $out/after_timeout.png)"
}
# The program ends by itself within 20 s, with status 0, and holds nothing any more.
expect_exit() {
    for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after $1"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "exit status after $1 is $status, not 0"
}
close_the_window() {
    "$close_window" "$wid" || fail "the window could not be closed"
}

mkdir -p "$out"
rm -f "$out"/*.ovi "$out"/.ovi27-* "$out"/cpu.txt
e2e_start

case $case_name in
live)
    e2e_keys 1
    sleep 1.5
    [ "$(which_screen live.png)" = other ] || fail "key 1 did not show the live data"
    unplug
    dismiss_until Escape menu
    e2e_keys q
    expect_exit "'q'"
    ;;
setup)
    e2e_keys 2
    wait_for_frame "> 04 09 0D"
    sleep 0.3
    e2e_keys Down Down Down Down Return Down
    sleep 0.5
    unplug Return  # nothing is sent while the list is open: Enter's write meets the dead line
    e2e_keys Escape
    # A write that failed ends the setup: the main menu, whose next visit reads the unit afresh.
    wait_for_screen menu menu_again.png
    e2e_keys q
    expect_exit "'q'"
    ;;
save)
    e2e_keys 3
    sleep 0.5
    e2e_keys 1 u n p l u g underscore 1 Return
    wait_for_frame "> 07 A2 A9"
    unplug
    close_the_window
    expect_exit "the window was closed"
    [ -e "$file" ] && fail "a file of $(stat -c %s "$file") bytes was left by the save that failed"
    ls -A "$out" | grep -q '^\.ovi27-' && fail "a temporary file was left behind"
    ;;
load)
    # A file of 60 bytes to load, made beforehand.
    head -c 60 /dev/zero | tr '\0' '\001' >"$file"
    e2e_keys 3
    sleep 0.5
    e2e_keys 2
    sleep 0.5
    e2e_keys Return
    wait_for_frame "> 0C 01 0D"
    unplug
    dismiss_until q other
    [ -f "$file" ] && [ "$(stat -c %s "$file")" = 60 ] || fail "the loaded file was changed"
    e2e_keys Escape
    wait_for_screen menu menu_again.png
    close_the_window
    expect_exit "the window was closed"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
cleanup
echo "PASS: $case_name; $(cat "$out/cpu.txt"); screenshots in $out"
