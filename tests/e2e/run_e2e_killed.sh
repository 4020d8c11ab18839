#!/usr/bin/env bash
# End to end: an edition killed outright (kill -9) never lets go of its device's exclusive mode;
# the simulated unit clears it once the edition's side has closed, so the next edition started
# finds the unit and reaches its main menu instead of finding the device "in use by another
# program".
# Usage: run_e2e_killed.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh"

e2e_start
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
before=$(wc -l <"$frames")

(cd "$out" && exec "$app") >"$out/program-next.txt" 2>&1 &
app_pid=$!
# Its start-up, up to the hardware version's reply, on the same unit.
ok=""
for _ in $(seq 200); do
    tail -n +"$((before + 1))" "$frames" | grep -q -- " < 82 03 85\$" && { ok=1; break; }
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$ok" ] || fail "the next edition did not reach the unit: $(cat "$out/program-next.txt")"
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name '^OVI 27$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "the next edition opened no window"
ok=""
for _ in $(seq 50); do
    sleep 0.2
    import -window "$wid" "$out/next_main_menu.png" 2>/dev/null || continue
    [ "$(pixel "$out/next_main_menu.png" 0 0)" = FFFF55 ] &&
        [ "$(pixel "$out/next_main_menu.png" 64 80)" = FFFFFF ] && { ok=1; break; }
done
[ -n "$ok" ] || fail "the next edition's main menu did not show (next_main_menu.png)"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.2
e2e_quit
echo "PASS: the edition started after one killed outright found the unit"
