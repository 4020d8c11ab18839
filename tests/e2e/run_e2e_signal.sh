#!/usr/bin/env bash
# End to end: Ctrl+C (SIGINT), then SIGTERM, sent to the real English edition waiting at its main
# menu. Each time the program disconnects the unit as 'q' does (09 09 the last frame), writes the
# job log's disconnect line, and ends with 128 + the signal's number.
# Usage: run_e2e_signal.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh"

for sig in INT TERM; do
    rm -f "$out/ovi27-jobs.csv"
    e2e_start
    kill -"$sig" "$app_pid"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after SIG$sig"
    wait "$app_pid"
    status=$?
    app_pid=""
    want=$((128 + $(kill -l "$sig")))
    [ "$status" = "$want" ] || fail "exit status after SIG$sig is $status, not $want"
    tail -n 2 "$frames" | grep -q -- "> 09 09$" || fail "no disconnection after SIG$sig"
    tail -n 1 "$out/ovi27-jobs.csv" | grep -q ",disconnect,.*,ok$" ||
        fail "no disconnect line in the job log after SIG$sig"
    cleanup
done
echo "PASS: SIGINT and SIGTERM at the main menu disconnect the unit and log it"
