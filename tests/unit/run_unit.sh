#!/usr/bin/env bash
# ovi27-unit against ovi27-sim on a pseudo-terminal, as a script or a production line runs it:
# info, read (the file holds what the unit answered), diff (status 0, then 3), write (a restore
# point that holds the unit as it was, the frames of the file management's load, then the unit
# holds the file), reset (its restore point too), live as CSV and its recording; the progress
# line on a terminal; and the bad input: a unit that goes silent in the middle of a load and
# Ctrl+C there (nothing more written, programming mode switched off, the restore point kept, one
# line, the status, the job log's line), a restore/ that cannot be written (nothing sent,
# --no-restore-points goes on), a 59-byte file (status 2, nothing sent), a unit that answers
# another customer code, a missing port.
# Usage: run_unit.sh <ovi27-unit> <ovi27-sim> <output directory>
set -u
. "$(dirname "$0")/../e2e/frames_lib.sh"
unit=$1 simtool=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
port=$out/ttyUNIT
work=$out/work
frames=$out/frames.log
sim_pid=""
failures=0

fail() {
    echo "FAIL $case: $*"
    echo "--- stdout:"; cat "$out/stdout.txt" 2>/dev/null
    echo "--- stderr:"; cat "$out/stderr.txt" 2>/dev/null
    failures=$((failures + 1))
}
sim_stop() {
    [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    sim_pid=""
}
trap sim_stop EXIT
# A fresh simulated unit (its options as given), its frame log empty.
sim_start() {
    sim_stop
    rm -f "$frames" "$port"
    "$simtool" --link "$port" --log "$frames" --frame-gap-us 200000 "$@" >"$out/sim.txt" 2>&1 &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$port" ] && return 0; sleep 0.05; done
    echo "ovi27-sim made no device at $port"; exit 1
}
# The unit's command with its arguments; standard input from $input (empty by default).
run() {
    "$unit" --port "$port" --dir "$work" "$@" <"${input:-/dev/null}" >"$out/stdout.txt" \
        2>"$out/stderr.txt"
    status=$?
}
sent() {  # the frames sent, one a line, the same frame sent again at once shown once
    grep ' > ' "$frames" | sed 's/^[0-9.]* > //; s/  !.*//' | uniq
}
# The only restore point of `restore/` before ACTION equals FILE.
restore_point_is() {
    local points=("$work"/restore/*-before-"$1".ovi)
    [ "${#points[@]}" = 1 ] && [ -f "${points[0]}" ] || { fail "not one restore point before $1"; return; }
    cmp -s "${points[0]}" "$2" || fail "the restore point before $1 is not the unit as it was"
    grep -qF "# restore point restore/$(basename "${points[0]}")" "$out/stdout.txt" ||
        grep -qF "restore point restore/$(basename "${points[0]}") kept" "$out/stderr.txt" ||
        fail "the restore point is not named"
}
set_byte() {  # set_byte FILE OFFSET VALUE
    printf "\\$(printf %03o "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
expect() {  # expect STATUS STDERR_LINES: the status and how many lines standard error has
    [ "$status" = "$1" ] || fail "status $status, expected $1"
    local n
    n=$(wc -l <"$out/stderr.txt")
    [ "$n" = "$2" ] || fail "$n lines on standard error, expected $2"
}

# --- What the unit holds: info, read, diff -----------------------------------------------------
sim_start
case=info
run info
expect 0 0
for line in "customer code: 39" "hardware version: 3" "ignition type: 0 (4 CYLINDERS)" \
    "TPS type: 0 (0-5 V LINEAR)" "oxygen sensor type: 0 (0-1 V)"; do
    grep -qxF "$line" "$out/stdout.txt" || fail "no line '$line'"
done
[ "$(tail -n 2 "$frames" | head -n 1)" != "" ] && tail -n 2 "$frames" | grep -q "> 09 09" ||
    fail "no disconnection at the end"

case=read
run read car.ovi
expect 0 0
[ "$(stat -c %s "$work/car.ovi" 2>/dev/null)" = 60 ] || fail "car.ovi is not 60 bytes long"
[ "$(file_hex "$work/car.ovi")" = "$(unit_block)" ] || fail "car.ovi differs from the unit's answers"
ls "$work" | grep -q part && fail "a temporary file was left behind"

# The same file, then one whose oxygen-sensor reference at idle (0xC3, byte 33) differs.
cp "$work/car.ovi" "$work/other.ovi"
old=$(od -An -j33 -N1 -tu1 "$work/car.ovi" | tr -d ' ')
set_byte "$work/other.ovi" 33 $(((old + 40) % 256))
# name | arguments | status | differences shown | a line of standard output (extended regex)
while IFS='|' read -r case args want differences line; do
    run $args
    expect "$want" 0
    grep -Eq -- "$line" "$out/stdout.txt" || fail "no line matching '$line'"
    [ "$(grep -vc '^#' "$out/stdout.txt")" = "$differences" ] || fail "not $differences differences"
done <<'CASES'
diff same|diff car.ovi|0|0|^# unit \| car.ovi$
diff other|diff other.ovi|3|1|^0xC3 195  IDLE SETUP: OXIGEN SENSOR REFERENCE, AT IDLE  .* \| .*\(0x..\)$
write dry run|write other.ovi --dry-run|0|1|^0xC3 195
CASES
sent | grep -q "^0C 01 0D$" && { case="diff, dry run"; fail "programming mode was switched on"; }

# --- write ---------------------------------------------------------------------------------------
case="write not confirmed"
printf 'n\n' >"$out/no.txt"
input=$out/no.txt run write other.ovi
expect 1 2  # the question, then the line
sent | grep -q "^0C 01 0D$" && fail "programming mode was switched on"

case="write --yes"
lines_before=$(wc -l <"$frames")
run write other.ovi --yes
expect 0 0
restore_point_is load "$work/car.ovi"
[ "$(tail -n +"$((lines_before + 1))" "$frames" | grep ' > ' | sed 's/^[0-9.]* > //' |
    grep -v '^07 ' | grep -v '^0[1249A] ' | uniq)" = "$(load_frames "$work/other.ovi")" ] ||
    fail "the load's frames are not the file management's"
run read after.ovi
cmp -s "$work/after.ovi" "$work/other.ovi" || fail "the unit does not hold the file after the write"
grep -q ',load,other.ovi,,,59,,,ok$' "$work/ovi27-jobs.csv" || fail "no job-log line of the load"

case=reset
run reset --yes
expect 0 0
restore_point_is reset "$work/other.ovi"
sent | grep -qx "05 07 00 0C" || fail "no reset frame"
grep -q ',reset,' "$work/ovi27-jobs.csv" || fail "no job-log line of the reset"

# --- live ----------------------------------------------------------------------------------------
case="live --seconds 1 --csv"
run live --seconds 1 --csv
expect 0 0
head -n 1 "$out/stdout.txt" | grep -qx 'time_ms,rpm,changeover_rpm,lambda_v,tps_v,actuator,default' ||
    fail "no CSV header"
rows=$(tail -n +2 "$out/stdout.txt" | grep -Ec '^[0-9]+,[0-9]+,[0-9]+,[0-9.]+,[0-9.]+,[0-9]+,[0-9]+$')
[ "$rows" -ge 5 ] && [ "$rows" = "$(($(wc -l <"$out/stdout.txt") - 1))" ] ||
    fail "$rows rows of live data in a second"
recording=$(ls "$work"/recordings/*.csv 2>/dev/null | tail -n 1)
[ -n "$recording" ] && [ "$(($(wc -l <"$recording") - 1))" = "$rows" ] ||
    fail "the recording does not hold the $rows rows printed"

# --- Bad input -------------------------------------------------------------------------------
# Silent after 160 answered requests: the connection (8), the 60 reads of the comparison and the
# 60 of the restore point, programming mode on and about 31 writes (fewer when a busy machine
# made the link ask again).
case="unit silent in the load"
sim_start --silent-after 160
rm -rf "$work/restore"
cp "$work/car.ovi" "$work/third.ovi"
set_byte "$work/third.ovi" 33 $(((old + 80) % 256))
run write third.ovi --yes
expect 1 1
written=$(sed -n 's/.*stopped answering after \([0-9]*\) of 59 writes.*/\1/p' "$out/stderr.txt")
[ -n "$written" ] && [ "$written" -gt 0 ] && [ "$written" -lt 59 ] ||
    fail "the line does not say where the load stopped"
[ "$(sent | grep -A1 '^08 ' | tail -n 1)" = "0C 00 0C" ] ||
    fail "programming mode was not switched off right after the write given up"
sent | grep -qx "0D 0D" && fail "the store was sent"
grep -q "TIMEOUT" "$out/stdout.txt" && fail "a time-out screen reached standard output"
grep -q ",load,third.ovi,,,${written:-x},,,given up\$" "$work/ovi27-jobs.csv" || fail "no job-log line"
restore_point_is load "$work/car.ovi"

case="Ctrl+C in the load"
sim_start
rm -rf "$work/restore"
"$unit" --port "$port" --dir "$work" write third.ovi --yes </dev/null >"$out/stdout.txt" \
    2>"$out/stderr.txt" &
pid=$!
for _ in $(seq 200); do grep -q "> 08 B0 " "$frames" 2>/dev/null && break; sleep 0.02; done
kill -INT "$pid"
wait "$pid"
status=$?
expect 130 1
grep -q "stopped by Ctrl+C after [0-9]* of 59 writes" "$out/stderr.txt" || fail "the line does not say it"
[ "$(sent | grep -A1 '^08 ' | tail -n 1)" = "0C 00 0C" ] ||
    fail "programming mode was not switched off after the last write"
sent | grep -qx "0D 0D" && fail "the store was sent"
grep -q ',load,third.ovi,,,[0-9]*,,,stopped by a key$' "$work/ovi27-jobs.csv" || fail "no job-log line"
restore_point_is load "$work/car.ovi"

# A restore/ that is a file: nothing is sent after the reads of the comparison, and the line says
# why and how to go on; --no-restore-points goes on without.
case="restore/ not writable"
sim_start
rm -rf "$work/restore"
printf 'not a folder\n' >"$work/restore"
run write other.ovi --yes
expect 2 1
grep -q "restore.*not written.*--no-restore-points" "$out/stderr.txt" || fail "the line does not say why"
sent | grep -qx "0C 01 0D" && fail "programming mode was switched on"
case="--no-restore-points"
run write other.ovi --yes --no-restore-points
expect 0 0
sent | grep -qx "0C 00 0C" || fail "the load was not made"
rm -f "$work/restore"

case="59-byte file"
sim_start
head -c 59 "$work/car.ovi" >"$work/short.ovi"
run write short.ovi --yes
expect 2 1
grep -q "short.ovi: not a parameter file: 59 bytes long" "$out/stderr.txt" || fail "the line does not say why"
[ ! -s "$frames" ] || fail "something was sent: $(sent | head -n 3)"

# On a terminal (script(1) gives the program one) the progress line counts the reads and the
# writes, and is cleared at the end; elsewhere standard error stays empty (the cases above).
case="progress on a terminal"
if command -v script >/dev/null; then
    script -qec "'$unit' --port '$port' --dir '$work' write other.ovi --yes" /dev/null \
        < <(sleep 30) >"$out/terminal.txt" 2>&1
    progress=$(tr '\r' '\n' <"$out/terminal.txt")
    grep -qx "reading 60/60" <<<"$progress" || fail "no progress of the reads"
    grep -qx "writing 59/59" <<<"$progress" || fail "no progress of the writes"
    sent | grep -qx "0D 0D" || fail "the load did not end"
else
    echo "skipped: $case (no script(1))"
fi

case="unit refused"
sim_start --wrong-customer-code 100
run info
expect 1 1
grep -q "answered customer code [0-9]*, which this tool does not accept" "$out/stderr.txt" ||
    fail "the line does not say why"
[ ! -s "$out/stdout.txt" ] || fail "something was printed"
sent | grep -q "^0[47] " && fail "the unit was read after it was refused"

case="missing port"
"$unit" --port "$out/ttyNone" --dir "$work" info </dev/null >"$out/stdout.txt" 2>"$out/stderr.txt"
status=$?
expect 1 1
grep -q "ttyNone: no such device" "$out/stderr.txt" || fail "the line does not name the device"

[ "$failures" = 0 ] && echo "all passed"
[ "$failures" = 0 ]
