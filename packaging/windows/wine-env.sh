#!/bin/sh
# Runs a command with the Windows build's Wine: a prefix of the build tree (made on first use), no
# Mono or Gecko prompts, no menu entries made in the user's home, and one wineserver kept running
# for the whole command (started here, not by wine itself, so that it does not take a terminal
# the tests open as its own and dump its state when that closes).
# Usage: packaging/windows/wine-env.sh BUILD-DIR COMMAND...
set -eu
build=$(cd "$1" && pwd)
shift
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# Wine keeps what it makes for the desktop under HOME: a scratch one of the build tree.
export HOME="$build/wine-home"
mkdir -p "$HOME"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
fi
wineserver -f -p >/dev/null 2>&1 &
server=$!
trap 'wineserver -k >/dev/null 2>&1 || true; wait "$server" 2>/dev/null || true' EXIT
# Wine's own services start with the first program and stay: started here with nothing of ours
# open, so that they hold no pipe a later program's output goes to (a reader of that pipe would
# wait for them to end).
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
status=0
"$@" || status=$?
exit "$status"
