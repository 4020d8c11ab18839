#!/usr/bin/env bash
# End to end, the vehicle setup: the real English edition under a virtual X server against
# ovi27-sim. Key 2 must read the thirteen settings in their order; paging down to the TPS type,
# changing it and leaving with Esc must write Cfg 3 exactly once with the option chosen, and the
# main menu must come back. A screenshot of the TPS type being edited is kept.
# Usage: run_e2e_vettura.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"

# The entry reads: ignition type, changeover rpm, changeover type, level sensor, TPS type, oxygen
# sensor, emulation, max and min opening, cut-off, its rpm and position, driving condition.
entry="04 04 08|07 DB E2|04 0E 12|04 0F 13|04 03 07|04 02 06|04 01 05|07 CC D3|07 CD D4|04 00 04|07 C9 D0|07 CA D1|04 09 0D"

e2e_start
before=$(wc -l <"$frames")

e2e_keys 2
wait_for_frame "> 04 09 0D"
got=$(sent_frames_since "$before" | head -n 13 | paste -sd'|')
[ "$got" = "$entry" ] || fail "entry reads were '$got', not '$entry'"

# To the TPS type (setting 4), open its options and move from 0-5 V LINEAR to 5-0 V LINEAR.
sleep 0.3
e2e_keys Down Down Down Down Return Down
sleep 0.5
screenshot vettura_tps_editing.png
# The cyan bar now behind line 1 (y 252 to 274), at the picture's scale of 2.
[ "$(pixel "$out/vettura_tps_editing.png" 638 526)" = 00AAAA ] ||
    fail "no cyan bar on the option reached (screenshot: $out/vettura_tps_editing.png)"
[ "$(count_frames '> 05 03 [0-9A-F][0-9A-F] [0-9A-F][0-9A-F]')" = 0 ] ||
    fail "the TPS type was written before Enter"

e2e_keys Return
wait_for_frame "> 05 03 01 09"
e2e_keys Escape
sleep 0.5
screenshot main_menu_again.png
[ "$(pixel "$out/main_menu_again.png" 64 80)" = FFFFFF ] ||
    fail "the main menu did not come back (screenshot: $out/main_menu_again.png)"

[ "$(sent_frames_since 0 | grep -c '^05 03 [0-9A-F][0-9A-F] [0-9A-F][0-9A-F]$')" = 1 ] ||
    fail "Cfg 3 was not written exactly once"
n=$(sent_frames_since "$before" | wc -l)
[ "$n" = 14 ] || fail "$n requests after key 2, not the 13 reads and one write"
e2e_quit
echo "PASS: TPS type editing screenshot in $out/vettura_tps_editing.png"
