#!/usr/bin/env bash
# End to end, the software setup: key 5 and the default password open it, the idle setup changes
# the oxygen reference (exactly its writes reach the unit), Esc twice returns to the main menu;
# then the password is changed, and after a restart only the new password opens the setup.
# Usage: run_e2e_software.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
app=$1
simtool=$2
port=$3
out=$4
. "$(dirname "$0")/e2e_lib.sh"

# The tool's requests after the last line matching a pattern.
requests_after() {
    awk -v pat="$1" '$0 ~ pat { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; i++) print line[i] }' \
        "$frames" | grep -o '> .*$' | cut -c3-
}

mkdir -p "$out"
rm -f "$out/bm.chr"

e2e_start
e2e_keys 5 m o b r e Return
sleep 0.5
screenshot software_menu.png  # the window shows the screen at twice its size
[ "$(pixel "$out/software_menu.png" 940 250)" = 00AAAA ] || fail "no software menu with its cursor on the idle setup"

# Idle setup: its ten reads end with Par 194; no key may interrupt them.
e2e_keys Return
wait_for_frame "> 07 C2 C9"
sleep 0.5
# Oxygen reference at idle := 1 V: byte 51, and Par 194 := 53 since the unit's 38 is below it.
e2e_keys Return 1 Return
wait_for_frame "> 0C 00 0C"
sleep 0.3
writes=$(requests_after '> 07 C2 C9$' | grep -E '^(05|08|0C) ' | tr '\n' '|')
[ "$writes" = "0C 01 0D|08 C3 33 FE|08 C2 35 FF|0C 00 0C|" ] || fail "writes were: $writes"
e2e_keys Escape
sleep 0.3
e2e_keys Escape
sleep 0.5
screenshot back_at_main_menu.png
[ "$(pixel "$out/back_at_main_menu.png" 64 80)" = FFFFFF ] || fail "the main menu did not come back"

# Password change: asked no more for the entrance in this run, PASSWORD MODIFY is the last item.
e2e_keys 5
sleep 0.3
e2e_keys Up Return m o b r e Return n e w p w Return n e w p w Return
sleep 0.3
e2e_keys Escape
sleep 0.3
[ -s "$out/bm.chr" ] || fail "no password file written"
e2e_quit

# Restart: the default password is refused (its error screen takes the next Return), the new
# one opens the menu, whose Return opens the idle setup.
e2e_start
e2e_keys 5 m o b r e Return
sleep 0.5
screenshot wrong_password.png
e2e_keys Return
sleep 1
[ "$(count_frames '> 07 C3 CA')" = 0 ] || fail "the old password opened the software setup"
e2e_keys 5 n e w p w Return
sleep 0.5
e2e_keys Return
wait_for_frame "> 07 C3 CA"
wait_for_frame "> 07 C2 C9"
sleep 0.5
e2e_keys Escape
sleep 0.3
e2e_keys Escape
sleep 0.5
e2e_quit
echo "PASS: screenshots in $out"
