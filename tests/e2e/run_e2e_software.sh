#!/usr/bin/env bash
# End to end, the software setup: key 5 and the default password open it, the idle setup changes
# the oxygen reference (exactly its writes reach the unit), Esc twice returns to the main menu;
# then the password is changed, and after a restart only the new password opens the setup.
# Usage: run_e2e_software.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"

# The tool's requests after the last line matching a pattern. A request sent again at once is the
# link repeating an exchange whose reply came late (a loaded machine): it counts once.
requests_after() {
    awk -v pat="$1" '$0 ~ pat { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; i++) print line[i] }' \
        "$frames" | grep -o '> .*$' | cut -c3- | uniq
}
# Screenshots until a pixel of the window (shown at twice the screen's size) has a colour, 10 s.
wait_for_pixel() {  # file x y RRGGBB
    for _ in $(seq 50); do
        screenshot "$1"
        [ "$(pixel "$out/$1" "$2" "$3")" = "$4" ] && return 0
        sleep 0.2
    done
    fail "pixel $2,$3 of $1 is not $4"
}

mkdir -p "$out"
rm -f "$out/bm.chr"

e2e_start
e2e_keys 5 m o b r e Return
# The software menu, its cursor bar on the idle setup.
wait_for_pixel software_menu.png 940 250 00AAAA

# Idle setup: its ten reads end with Par 194; no key may interrupt them.
e2e_keys Return
wait_for_frame "< 82 26 A8"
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
wait_for_pixel back_at_main_menu.png 64 80 FFFFFF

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
# The error screen: the message in light red at the middle of the screen.
wait_for_pixel wrong_password.png 640 446 FF5555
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
