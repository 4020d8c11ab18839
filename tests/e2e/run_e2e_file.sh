#!/usr/bin/env bash
# End to end, parameter files: the real English edition under a virtual X server against
# ovi27-sim on a pseudo-terminal. Main-menu key 3, a save under a typed name must hold the
# simulated unit's parameters 0xA2..0xDD; with one byte of the file changed, a load must send
# exactly programming mode on, the 59 writes (0xA8 skipped), store, programming mode off; the
# browser's Del and 'y' must erase the file. Screenshots are kept.
# Usage: run_e2e_file.sh <edition binary> <ovi27-sim> <first port path> <output directory>.
# Exit 77 when the X tools are missing.
set -u
. "$(dirname "$0")/e2e_lib.sh" "$@"
. "$(dirname "$0")/frames_lib.sh"

file=$out/car_1.ovi
rm -f "$out"/*.ovi "$out"/.ovi27-*

e2e_start
e2e_keys 3
sleep 0.5
screenshot file_screen.png
[ "$(pixel "$out/file_screen.png" 60 400)" = FFFF55 ] || fail "key 3 did not show the file screen"

# Save under a typed name; no other key until the save is over, since a key stops it.
e2e_keys 1 c a r underscore 1
sleep 0.3
screenshot name_entry.png
e2e_keys Return
wait_for "[ -f '$file' ] && [ \$(stat -c %s '$file') = 60 ]"
wait_for_frame "> 07 DD E4"
saved=$(file_hex "$file")
expected=$(unit_block)
[ "$saved" = "$expected" ] || fail "saved file: $saved; unit: $expected"
ls -A "$out" | grep -q '^\.ovi27-' && fail "a temporary file was left behind"

# Change byte 10 (parameter 0xAC) and load the file back.
old=$(od -An -j10 -N1 -tu1 "$file" | tr -d ' ')
new=$(( (old + 17) % 256 ))
printf "\\$(printf %03o "$new")" | dd of="$file" bs=1 seek=10 conv=notrunc status=none
bytes=($(file_hex "$file"))
[ "${bytes[10]}" = "$(printf %02X "$new")" ] || fail "byte 10 not changed"
lines_before=$(wc -l < "$frames")
e2e_keys 2
sleep 0.5
screenshot browser.png
e2e_keys Return
wait_for_frame "> 0C 00 0C"
sent=$(sent_frames_since "$lines_before")
[ "$sent" = "$(load_frames "$file")" ] || fail "load frames differ from: $(load_frames "$file" | tr '\n' '|')"

# Erase it through the browser: Del, then 'y'.
sleep 0.3
e2e_keys 2
sleep 0.5
e2e_keys Delete
sleep 0.3
screenshot erase_question.png
e2e_keys y
wait_for "[ ! -e '$file' ]"
sleep 0.3
screenshot file_screen_after.png
[ "$(pixel "$out/file_screen_after.png" 60 400)" = FFFF55 ] || fail "the file screen did not come back"

e2e_keys Escape
sleep 0.3
e2e_quit
echo "PASS: saved, loaded and erased car_1.ovi; screenshots in $out"
