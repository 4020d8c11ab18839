# Shared by the end-to-end scripts: a real edition (serial device + window) under a virtual X
# server against ovi27-sim on a pseudo-terminal. A script is called with
#   <edition binary> <ovi27-sim> <first port path> <output directory>
# sources this file with those arguments (they set app, simtool, port and out), calls e2e_start
# (which leaves the program at its main menu, the window in $wid and the simulator's frame log in
# $frames), drives keys with e2e_keys, and ends with e2e_quit.
# Exit 77 when the X tools are missing.

# A script whose arguments differ sets these four itself before sourcing this file; it may set
# the array app_args to the program's own arguments. The program runs with --no-restore-points,
# so that the unit sees a load, a reset and an erase with the frames they have always had, unless
# the script sets restore_points=on.
app=${app:-$1}
simtool=${simtool:-$2}
port=${port:-$3}
out=${out:-$4}

if [ -z "${OVI27_IN_XVFB:-}" ]; then
    for tool in xvfb-run Xvfb xdotool import identify convert; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
    done
    # Room for the 640 x 480 picture at scale 2.
    exec env OVI27_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$0" "$@"
fi

frames=$out/frames.log
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
app_pid=""
sim_pid=""
wid=""

cleanup() {
    # The program is waited for before the simulator goes, so that it never outlives the script
    # holding the device link or writing into the output folder.
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
}
fail() {
    echo "FAIL: $*"
    echo "--- frames seen by the unit:"; cat "$frames" 2>/dev/null
    echo "--- program output:"; cat "$out/program.txt" 2>/dev/null
    cleanup
    exit 1
}
wait_for_frame() {  # a frame in the simulator's log ("> 05 07 00 0C"), at most 20 s
    for _ in $(seq 200); do
        grep -q -- " $1\$" "$frames" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no '$1' in the frame log within 20 s"
}
wait_for() {  # a shell condition, at most 20 s
    for _ in $(seq 200); do
        eval "$1" && return 0
        sleep 0.1
    done
    fail "not true within 20 s: $1"
}
count_frames() {  # how many times a frame is in the log
    grep -c -- " $1\$" "$frames" 2>/dev/null
}
# The tool's frames after line $1 of the log, one a line ("08 A2 00 AA"). A frame sent again right
# after itself is the link's retry when a reply came late (a busy machine delays the reader), so
# such repeats are shown once: the unit saw the same request twice and did the same thing.
sent_frames_since() {
    tail -n +"$(($1 + 1))" "$frames" | grep ' > ' | sed 's/^[0-9.]* > //; s/  !.*//' | uniq
}
pixel() {  # colour of one pixel of a PNG as RRGGBB
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}
screenshot() {  # the window as a PNG in the output directory
    import -window "$wid" "$out/$1" 2>/dev/null || fail "no screenshot $1"
}
e2e_keys() {  # xdotool key names, typed into the window 100 ms apart
    xdotool key --delay 100 "$@"
}

# Starts the simulator (extra arguments go to it) and the program in $out, and waits for the main
# menu: blue background inside the yellow frame, white title and box (screenshot main_menu.png).
e2e_start() {
    mkdir -p "$out" "$(dirname "$port")"
    rm -f "$frames" "$out"/main_menu.png "$port"
    # A busy machine can hold the program's I/O thread for a few byte times in the middle of a
    # request; the unit waits that long before it drops a half-received request.
    "$simtool" --link "$port" --log "$frames" --frame-gap-us 200000 "$@" >"$out/sim.txt" 2>&1 &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$port" ] && break; sleep 0.05; done
    [ -e "$port" ] || fail "ovi27-sim made no device at $port"

    local restore=(--no-restore-points)
    [ "${restore_points:-}" = on ] && restore=()
    (cd "$out" && exec "$app" ${restore[@]+"${restore[@]}"} ${app_args[@]+"${app_args[@]}"}) \
        >"$out/program.txt" 2>&1 &
    app_pid=$!

    # Start-up: probe, connection, three reads, then the hardware version once graphics is up.
    wait_for_frame "< 82 03 85"
    # The very first probe is answered: its two bytes leave back to back, whatever the window does.
    head -n 1 "$frames" | grep -q -- "> 0A 0A\$" || fail "the first probe did not reach the unit whole"
    for _ in $(seq 100); do
        wid=$(xdotool search --name '^OVI 27$' 2>/dev/null | head -n1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window titled 'OVI 27'"

    local ok=""
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$wid" "$out/main_menu.png" 2>/dev/null || continue
        [ "$(pixel "$out/main_menu.png" 0 0)" = FFFF55 ] &&
            [ "$(pixel "$out/main_menu.png" 4 4)" = 0000AA ] &&
            [ "$(pixel "$out/main_menu.png" 64 80)" = FFFFFF ] && { ok=1; break; }
    done
    [ -n "$ok" ] || fail "the main menu did not show (screenshot: $out/main_menu.png)"

    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    sleep 0.2
}

# 'q' at the main menu: the program ends with status 0 after the disconnection 09 09.
e2e_quit() {
    e2e_keys q
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after 'q'"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "exit status after 'q' is $status, not 0"
    tail -n 2 "$frames" | grep -q -- "> 09 09$" || fail "no disconnection at the end"
    cleanup
}
