#!/usr/bin/env bash
# The windowed backend in a real window on a virtual X server: screenshots of the text screen and
# of the sample graphics screen (checked for size, colours and known pixels), keys typed with
# xdotool (Alt+Enter and Print Screen must not reach the program), the picture Print Screen saves,
# and the exit status after SIGTERM.
# Usage: run_xvfb.sh <sdl_sample binary> <output directory>. Exit 77 when Xvfb is missing.
set -u
sample=$1
out=$2

if [ -z "${OVI27_IN_XVFB:-}" ]; then
    for tool in xvfb-run Xvfb xdotool import identify convert; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
    done
    # A screen where the 640 x 480 picture fits twice: the window opens at scale 2.
    exec env OVI27_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$0" "$@"
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
log=$out/sample.log
rm -f "$log" "$out"/text.png "$out"/graphics.png "$out"/ovi27-*.png
cd "$out"  # Print Screen saves in the current directory
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
export SDL_AUDIODRIVER=dummy   # no sound is made; keep audio probing quiet
# On a sanitizer build, no leak check here: the system's D-Bus and GL libraries keep data until
# exit, which SDL 2.26 does not release. Our own code is leak-checked by the headless tests.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

fail() { echo "FAIL: $*"; echo "--- program log:"; cat "$log"; kill "$pid" 2>/dev/null; exit 1; }

wait_for() {  # a line in the program's log, at most 15 s
    for _ in $(seq 150); do
        grep -q "^$1" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "program ended before '$1'"
        sleep 0.1
    done
    fail "no '$1' within 15 s"
}

pixel() {  # colour of one pixel of a PNG as #RRGGBB
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

expect_pixel() {  # file x y RRGGBB what
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2,$3) of $(basename "$1") is #$got, not #$4"
}

"$sample" >"$out/stdout.txt" 2>"$log" &
pid=$!

wait_for text-ready
wid=$(xdotool search --name '^OVI 27$' | head -n1)
[ -n "$wid" ] || fail "no window titled 'OVI 27'"
import -window "$wid" "$out/text.png" || fail "screenshot of the text screen"

size=$(identify -format '%wx%h' "$out/text.png")
[ "$size" = "1280x960" ] || fail "window is $size, not 1280x960 (scale 2)"
colours=$(identify -format '%k' "$out/text.png")
[ "$colours" -ge 2 ] || fail "text screen has $colours colour(s)"
expect_pixel "$out/text.png" 10 10 000000 "band above the text screen"
# Light grey text on the first row (scaled rows 80..111, columns 0..).
grey=$(convert "$out/text.png" -crop 640x32+0+80 -fill black +opaque '#AAAAAA' -format '%[fx:mean>0]' info:)
[ "$grey" = "1" ] || fail "no light grey text on the first row"
grep -q "standard output" "$out/stdout.txt" || fail "standard output was not written to stdout"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.2
xdotool key --delay 60 alt+Return
sleep 0.3
xdotool key --delay 60 alt+Return
sleep 0.3
xdotool key --delay 60 Up ctrl+a alt+n F1 Delete
xdotool type --delay 60 'é1'
xdotool key --delay 60 Escape
wait_for keys:
keys=$(grep '^keys:' "$log")
[ "$keys" = "keys: 0 72 1 0 49 0 59 0 83 130 49 27" ] ||
    fail "keys read: '$keys', expected 'keys: 0 72 1 0 49 0 59 0 83 130 49 27'"

wait_for graphics-ready
sleep 0.2
import -window "$wid" "$out/graphics.png" || fail "screenshot of the graphics screen"
size=$(identify -format '%wx%h' "$out/graphics.png")
[ "$size" = "1280x960" ] || fail "graphics window is $size after fullscreen and back, not 1280x960"
colours=$(identify -format '%k' "$out/graphics.png")
[ "$colours" -ge 6 ] || fail "graphics screen has only $colours colours"
# The yellow frame on the screen's edge, each pixel doubled; blue (colour 0 shown as the
# background) inside it.
expect_pixel "$out/graphics.png" 0 0 FFFF55 "top-left corner of the frame"
expect_pixel "$out/graphics.png" 1 1 FFFF55 "top-left corner of the frame, doubled"
expect_pixel "$out/graphics.png" 1279 959 FFFF55 "bottom-right corner of the frame"
expect_pixel "$out/graphics.png" 2 2 0000AA "background next to the frame"

# Print Screen: a 640 x 480 picture equal to the screen, and no key for the program.
xdotool key --delay 60 Print x
wait_for graphics-key
first=$(grep -m1 '^graphics-key' "$log")
[ "$first" = "graphics-key 120" ] || fail "after Print Screen the program read '$first', not 'graphics-key 120'"
shots=( "$out"/ovi27-*.png )
[ ${#shots[@]} = 1 ] && [ -f "${shots[0]}" ] || fail "Print Screen saved ${#shots[@]} picture(s), not 1"
size=$(identify -format '%wx%h' "${shots[0]}")
[ "$size" = "640x480" ] || fail "saved picture is $size, not 640x480"
convert "$out/graphics.png" -sample 640x480 "$out/graphics-1x.png"
diff=$(compare -metric AE "${shots[0]}" "$out/graphics-1x.png" null: 2>&1)
[ "$diff" = "0" ] || fail "saved picture differs from the screen in $diff pixels"
grep -q "screen saved as $(basename "${shots[0]}")" "$log" || fail "no line saying where the picture went"

kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 143 ] || fail "exit status after SIGTERM is $status, not 143"
echo "PASS: screenshots in $out"
