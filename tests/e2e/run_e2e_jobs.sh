#!/usr/bin/env bash
# End to end, the job log: the real English edition under a virtual X server against ovi27-sim.
# Two settings edited in the vehicle setup, a save, the load of that file and the reset; then
# `ovi27-log jobs` must show those six lines between the connection's and the disconnection's,
# under the connection's summary. The same keys again with a log that cannot be written (a folder
# of its name): one line on standard error, and the unit is sent the very same frames.
# Usage: run_e2e_jobs.sh <edition binary> <ovi27-sim> <first port path> <output directory>
#        <ovi27-log>. Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"
logtool=$5
base=$out

wait_for_sent() {  # a frame of the tool beginning with these bytes ("05 0E"), at most 20 s
    wait_for "grep -q -- ' > $1 ' '$frames'"
}

# One run in the folder $1: the keys, each group once the unit has seen what the one before sent.
run_once() {
    out=$1
    frames=$out/frames.log
    e2e_start
    # Vehicle setup: the changeover speed typed as 3000 rpm, the changeover type moved one down.
    e2e_keys 2
    wait_for_frame "> 04 09 0D"
    sleep 0.3
    e2e_keys Down Return
    sleep 0.3
    e2e_keys 3 0 0 0 Return
    wait_for_frame "> 08 DB 27 0A"
    sleep 0.3
    e2e_keys Down Return Down Return
    wait_for_sent "05 0E"
    sleep 0.3
    e2e_keys Escape
    sleep 0.5
    # Save as job.ovi; no key until the save is over, since a key stops it.
    e2e_keys 3
    sleep 0.5
    e2e_keys 1 j o b Return
    wait_for "[ -f '$out/job.ovi' ] && [ \$(stat -c %s '$out/job.ovi') = 60 ]"
    wait_for_frame "> 07 DD E4"
    sleep 0.3
    # Load it back: the browser's first file is the one just saved.
    e2e_keys 2
    sleep 0.5
    e2e_keys Return
    wait_for_frame "> 0C 00 0C"
    sleep 0.3
    e2e_keys Escape
    sleep 0.5
    # The reset to the standard parameters.
    e2e_keys 4 y
    wait_for_frame "> 05 07 00 0C"
    sleep 0.5
    e2e_quit
}

# --- with the log --------------------------------------------------------------------------------
first=$base/with-log
rm -rf "$first"
mkdir -p "$first"
run_once "$first"
[ -f "$first/ovi27-jobs.csv" ] || fail "no ovi27-jobs.csv in the working folder"
table=$("$logtool" jobs "$first/ovi27-jobs.csv") || fail "ovi27-log jobs failed: $table"
echo "$table" >"$base/jobs.txt"
echo "--- ovi27-log jobs:"
echo "$table"
[ "$(echo "$table" | grep -c '^== connection ')" = 1 ] || fail "not one connection summary"
echo "$table" | grep -q "^== connection .*$port, edition en, .*customer code 39: 2 writes (2 ok, 0 given up, 0 stopped by a key), 1 load, 1 save, 1 reset, 0 password changes; disconnected " ||
    fail "the connection's summary is wrong"
actions=$(echo "$table" | tail -n +3 | awk '{print $5}' | tr '\n' ' ')
[ "$actions" = "connect write write save load load reset disconnect " ] ||
    fail "actions shown: $actions"
echo "$table" | grep ' write ' | head -n 1 | grep -q 'RPM CHANGEOVER VALUE *Par 219 .*-> 39 .*-> 3000 RPM *ok$' ||
    fail "the changeover speed's line is wrong"
echo "$table" | grep ' write ' | tail -n 1 | grep -q 'GASOLINE-GAS CHANGEOVER TYPE *Cfg 14 .* ok$' ||
    fail "the changeover type's line is wrong"
echo "$table" | grep ' save ' | grep -q 'job.ovi .* ok$' || fail "the save's line is wrong"
echo "$table" | grep ' load ' | head -n 1 | grep -q 'job.ovi *started$' ||
    fail "the load's start line is wrong"
echo "$table" | grep ' load ' | tail -n 1 | grep -q 'job.ovi .* 59 .* ok$' || fail "the load's line is wrong"
csv=$("$logtool" jobs --csv "$first/ovi27-jobs.csv")
[ "$csv" = "$(cat "$first/ovi27-jobs.csv")" ] || fail "--csv does not give the log as it is"

# --- with a log that cannot be written -----------------------------------------------------------
second=$base/without-log
rm -rf "$second"
mkdir -p "$second/ovi27-jobs.csv"
run_once "$second"
[ "$(grep -c 'job log ovi27-jobs.csv not written' "$second/program.txt")" = 1 ] ||
    fail "not one line on standard error about the log"
# The tool's frames, a request repeated at once (the link's retry of a late reply) shown once.
frames_of() { grep ' > ' "$1/frames.log" | sed 's/^[0-9.]* > //; s/  !.*//' | uniq; }
if [ "$(frames_of "$first")" != "$(frames_of "$second")" ]; then
    diff <(frames_of "$first") <(frames_of "$second") | head -20
    fail "the unit was sent other frames without a writable log"
fi
echo "PASS: the job log shows the six lines; the same frames without it; output in $base"
