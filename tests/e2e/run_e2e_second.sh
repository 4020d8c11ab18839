#!/usr/bin/env bash
# End to end: a second copy of the program started while the first one uses the unit. The first
# holds its device, so the second finds the first port in use and writes nothing into the line
# (the unit sees no frame of it), finds no device on the second port, shows "Connetion
# Impossible" and, after a key, ends with status 1, one line per port on standard error and the
# machine's other serial devices. The first one goes on working and leaves with 'q' as usual.
# Usage: run_e2e_second.sh <edition binary> <ovi27-sim> <first port path> <second port path>
#        <output directory>. Exit 77 when the X tools are missing.
set -u
app=$1
simtool=$2
port=$3
port2=$4
out=$5
. "$(dirname "$0")/e2e_lib.sh"

rm -f "$port2"
e2e_start
before=$(wc -l <"$frames")

(cd "$out" && exec "$app") >"$out/second.txt" 2>"$out/second-err.txt" &
second=$!
second_wid=""
for _ in $(seq 100); do
    second_wid=$(xdotool search --name '^OVI 27$' 2>/dev/null | grep -vx "$wid" | head -n1)
    [ -n "$second_wid" ] && break
    sleep 0.1
done
[ -n "$second_wid" ] || { kill "$second"; fail "the second copy opened no window"; }
sleep 1  # the port search fails at once on both ports; the message waits for its key
xdotool windowfocus --sync "$second_wid" 2>/dev/null || xdotool windowfocus "$second_wid"
sleep 0.2
xdotool key --window "$second_wid" space 2>/dev/null || xdotool key space
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "the second copy did not end after its key"; }
wait "$second"
status=$?
[ "$status" = 1 ] || fail "the second copy ended with status $status, not 1"
expected="ovi27: $port: in use by another program
ovi27: $port2: no such device"
got=$(grep '^ovi27: ' "$out/second-err.txt" | head -n 2)
[ "$got" = "$expected" ] || fail "the second copy reported '$got', not '$expected'"
# Then the machine's other serial devices, and how to search one.
grep -Eq '^ovi27: (other serial devices on this machine:|no other serial device)' \
    "$out/second-err.txt" || fail "the second copy did not name the other serial devices"
after=$(wc -l <"$frames")
[ "$after" = "$before" ] || fail "the unit saw frames from the second copy: $(tail -n +$((before + 1)) "$frames")"

# The first copy still has the unit.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.2
e2e_quit
echo "PASS: a second copy found the device in use"
