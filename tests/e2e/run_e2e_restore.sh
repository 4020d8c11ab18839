#!/usr/bin/env bash
# End to end, restore points: the real English edition (restore points on, as installed) under a
# virtual X server against ovi27-sim. The reset (4, y) must first read the 60 parameters and keep
# them in restore/ as a file holding the unit's bytes, then send the reset; that file copied into
# the working folder and loaded back must reach the unit (after a restore point of its own), and a
# save afterwards must hold the file's bytes again (all but 0xA8, which a load never sends). The job
# log names both points. Screenshots are kept.
# Usage: run_e2e_restore.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
restore_points=on
. "$(dirname "$0")/e2e_lib.sh" "$@"
. "$(dirname "$0")/frames_lib.sh"

rm -rf "$out/restore" "$out"/*.ovi "$out"/ovi27-jobs.csv

e2e_start

# The reset: the reads, then 05 07 00 0C.
lines_before=$(wc -l < "$frames")
e2e_keys 4 y
wait_for_frame "> 05 07 00 0C"
sent=$(sent_frames_since "$lines_before")
[ "$sent" = "$(block_reads; echo "05 07 00 0C")" ] || fail "reset frames: $(echo "$sent" | tr '\n' '|')"
points=("$out"/restore/*-39-before-reset.ovi)
[ ${#points[@]} = 1 ] && [ -f "${points[0]}" ] || fail "no restore point before the reset: $(ls -R "$out")"
[ "$(stat -c %s "${points[0]}")" = 60 ] || fail "the restore point is not 60 bytes"
before_reset=$(file_hex "${points[0]}")
[ "$before_reset" = "$(unit_block)" ] || fail "restore point: $before_reset; unit: $(unit_block)"
sleep 0.5
screenshot after_reset.png

# The point copied into the working folder and loaded: first its own restore point, then the load.
cp "${points[0]}" "$out/back.ovi"
bytes=($(file_hex "$out/back.ovi"))
lines_before=$(wc -l < "$frames")
e2e_keys 3
sleep 0.5
e2e_keys 2
sleep 0.5
screenshot browser.png
e2e_keys Return
wait_for_frame "> 0C 00 0C"
sent=$(sent_frames_since "$lines_before")
[ "$sent" = "$(block_reads; load_frames "$out/back.ovi")" ] ||
    fail "load frames: $(echo "$sent" | tr '\n' '|')"
[ -f "$(echo "$out"/restore/*-39-before-load.ovi)" ] || fail "no restore point before the load"
[ "$(file_hex "$out"/restore/*-39-before-load.ovi)" = "$(unit_block)" ] ||
    fail "the load's restore point is not what the unit held"

# A save of the unit now: the file loaded, byte for byte, but 0xA8.
sleep 0.3
e2e_keys 1 a f t e r
sleep 0.3
e2e_keys Return
wait_for "[ -f '$out/after.ovi' ] && [ \$(stat -c %s '$out/after.ovi') = 60 ]"
after=($(file_hex "$out/after.ovi"))
for k in $(seq 0 59); do
    [ "$k" = 6 ] && continue
    [ "${after[$k]}" = "${bytes[$k]}" ] || fail "byte $k of the unit is ${after[$k]}, not ${bytes[$k]}"
done
sleep 0.3
e2e_keys Escape
sleep 0.3

# The job log names both points, each just before its action's line.
grep -q ",restore,restore/[0-9-]*-39-before-reset.ovi,,,,,,ok\$" "$out/ovi27-jobs.csv" ||
    fail "no restore line for the reset: $(cat "$out/ovi27-jobs.csv")"
grep -A1 ",restore,restore/[0-9-]*-39-before-load.ovi,,,,,,ok\$" "$out/ovi27-jobs.csv" |
    grep -q ",load,back.ovi,,,,,,started\$" || fail "the load's line does not follow its point"

e2e_quit
echo "PASS: restore points before a reset and a load, reloaded and compared with the unit"
