#!/usr/bin/env bash
# The Windows demo (ovi27-demo.exe, the simulated unit inside it) as a user starts it, under Wine
# in a virtual X server: its window shows the main menu, key 1 the live data and key 2 the vehicle
# setup, each left with Esc, and Q ends it with status 0 after the unit is disconnected, which the
# job log says. Screenshots are kept in the output folder.
# Usage: run_demo.sh <ovi27-demo.exe> <output folder>   (run inside packaging/windows/wine-env.sh)
# Exit 77 when the X tools are missing.
set -u
demo=$1
out=$2
if [ -z "${OVI27_IN_XVFB:-}" ]; then
    for tool in xvfb-run Xvfb xdotool import convert wine; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
    done
    exec env OVI27_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
export SDL_AUDIODRIVER=dummy
pid=""
fail() {
    echo "FAIL: $*"
    cat program.txt 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}
# The colour of one pixel of the window's picture, as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
shot() { import -window "$wid" "$1" 2>/dev/null || fail "no screenshot $1"; }

wine "$demo" >program.txt 2>&1 &
pid=$!
wid=""
for _ in $(seq 300); do  # Wine's first start of a window program takes a few seconds
    wid=$(xdotool search --name '^OVI 27$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window"
sleep 2
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
shot main_menu.png
# The menu's blue background, and its yellow items (the first item's text at its left edge).
[ "$(pixel main_menu.png 20 20)" = "0000AA" ] || fail "main menu: not the blue background"
yellow=$(convert main_menu.png -fuzz 10% -fill black +opaque "#FFFF55" -format "%[fx:mean>0?1:0]" info:)
[ "$yellow" = 1 ] || fail "main menu: no yellow text"

xdotool key 1
sleep 3
shot live_data.png
[ "$(pixel live_data.png 20 20)" = "0000AA" ] || fail "live data: not drawn"
cmp -s main_menu.png live_data.png && fail "key 1 changed nothing"
xdotool key Escape
sleep 1
xdotool key 2
sleep 2
shot vehicle_setup.png
cmp -s main_menu.png vehicle_setup.png && fail "key 2 changed nothing"
xdotool key Escape
sleep 1
xdotool key q
status=""
for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; status=$?; break; }
    sleep 0.1
done
[ -n "$status" ] || fail "Q did not end the program"
[ "$status" = 0 ] || fail "exit status $status"
grep -q ',connect,' ovi27-jobs.csv || fail "no connect line in the job log"
grep -q ',disconnect,.*,ok$' ovi27-jobs.csv || fail "no disconnect line in the job log"
echo "PASS: the Windows demo under Wine: main menu, live data, vehicle setup, Q"
