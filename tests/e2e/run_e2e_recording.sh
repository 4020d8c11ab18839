#!/usr/bin/env bash
# End to end, the live-data recording: the real English edition under a virtual X server against
# ovi27-sim shows the live data for a few seconds. The recording it leaves must hold, row by row,
# the frames the unit sent (all but those the program did not take: its retries, and a last one
# cut short by the key), with the edition, port and unit in its constants; ovi27-log must
# summarise and plot it. Then ovi27-sim --replay plays it to the Italian edition, whose live data
# must receive the recorded rows, in their order.
# Usage: run_e2e_recording.sh <English edition> <ovi27-sim> <port path> <output directory>
#                             <Italian edition> <ovi27-log>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"
it_app=$5
logtool=$6
top=$out

# The live-data replies of a frame log, one a line as decimal bytes ("60 100 41 64 0 90 80").
live_replies() {
    awk 'function hex(h,  d) {
             d = "0123456789ABCDEF"
             return (index(d, substr(h, 1, 1)) - 1) * 16 + index(d, substr(h, 2, 1)) - 1
         }
         / > / { live = ($3 == "0B" && $4 == "0B" && NF == 4) }
         / < / { if (live && NF == 11 && $3 == "82") {
                     s = hex($4); for (i = 5; i <= 10; i++) s = s " " hex($i); print s }
                 live = 0 }' "$1"
}
# The data bytes of a recording's rows, the same way.
rows() {
    awk -F, 'NR > 1 { print $2, $3, $4, $5, $6, $7, $8 }' "$1"
}
# Whether every line of file $1 is a line of file $2, in the same order ($2 may have more).
in_order() {
    awk 'NR == FNR { want[++n] = $0; next } k < n && $0 == want[k + 1] { k++ }
         END { exit k == n ? 0 : 1 }' "$1" "$2"
}
# Whether the lines of file $1 are lines of file $2 taken in its order, each as often as it comes
# (a row served to several requests, as the replay's pace and the program's differ).
served_in_order() {
    awk 'NR == FNR { row[++n] = $0; next }
         { while (k <= n && row[k] != $0) k++; if (k > n) exit 1 }
         END { exit k > n ? 1 : 0 }' "$2" "$1"
}

rm -rf "$top/recordings" "$top/replay"
e2e_start
e2e_keys 1
wait_for_frame "> 0B 0B"
sleep 3
screenshot live_data.png
e2e_keys x
sleep 0.5
e2e_quit

csv=$(ls "$top"/recordings/*.csv 2>/dev/null)
[ "$(echo "$csv" | grep -c .)" = 1 ] || fail "not one recording in $top/recordings: '$csv'"
json=${csv%.csv}.json
head -n 1 "$csv" | grep -qx 'time_ms,b0,b1,b2,b3,b4,b5,b6,rpm,changeover_rpm,lambda_v,tps_v,actuator,default,lambda_band,tps_condition,retries' ||
    fail "the recording's header is $(head -n 1 "$csv")"
for want in '"edition": "en"' "\"port\": \"$port\"" '"hardware_version": 3' '"customer_code": 39'; do
    grep -qF "$want" "$json" || fail "no $want in $json: $(cat "$json")"
done

live_replies "$frames" >"$top/replies.txt"
rows "$csv" >"$top/rows.txt"
n_rows=$(wc -l <"$top/rows.txt")
n_replies=$(wc -l <"$top/replies.txt")
retries=$(awk -F, 'NR > 1 { s += $17 } END { print s + 0 }' "$csv")
[ "$n_rows" -ge 30 ] || fail "only $n_rows rows in 3 s of live data"
in_order "$top/rows.txt" "$top/replies.txt" || fail "the rows are not the unit's replies in order"
# Replies not recorded: the retries the rows count, the last one cut short by the key, and on a
# busy machine up to two more that came after the program's time-out following the last row
# (a request's retries are carried by the next good row, and there is none after the last).
[ $((n_replies - n_rows)) -le $((retries + 3)) ] ||
    fail "$n_replies replies but $n_rows rows and $retries retries"

(cd "$top" && "$logtool" summary last) >"$top/summary.txt" 2>&1 || fail "summary: $(cat "$top/summary.txt")"
grep -q "^frames          $n_rows\$" "$top/summary.txt" || fail "summary: $(cat "$top/summary.txt")"
(cd "$top" && "$logtool" plot last -o road_test.png) >"$top/plot.txt" 2>&1 ||
    fail "plot: $(cat "$top/plot.txt")"
[ "$(identify -format '%w %h' "$top/road_test.png")" = "1400 1000" ] || fail "no plot picture"

# The replay, into the Italian edition.
app=$it_app
out=$top/replay
frames=$out/frames.log
e2e_start --replay "$csv"
e2e_keys 1
wait_for_frame "> 0B 0B"
sleep 2
screenshot replay_live_data.png
e2e_keys x
sleep 0.5
e2e_quit
live_replies "$frames" >"$out/replies.txt"
[ "$(wc -l <"$out/replies.txt")" -ge 20 ] || fail "only $(wc -l <"$out/replies.txt") replies replayed"
# Every reply is a row of the recording, and they come in the recording's order from its start.
served_in_order "$out/replies.txt" "$top/rows.txt" ||
    fail "the replayed replies are not the recording's rows in order"
[ "$(head -n 1 "$out/replies.txt")" = "$(head -n 1 "$top/rows.txt")" ] ||
    fail "the replay did not start from the recording's first row"
# The Italian edition recorded what it showed: the recorded rows again, in their order.
replayed=$(ls "$out"/recordings/*.csv 2>/dev/null)
[ "$(echo "$replayed" | grep -c .)" = 1 ] || fail "not one recording of the replay: '$replayed'"
rows "$replayed" >"$out/rows.txt"
served_in_order "$out/rows.txt" "$top/rows.txt" ||
    fail "the Italian edition's recording of the replay is not the recording's rows in order"
grep -qF '"edition": "it"' "${replayed%.csv}.json" || fail "the replay's recording is not the Italian edition's"
echo "PASS: recording $csv ($n_rows rows), plot $top/road_test.png, replay in $out"
