#!/usr/bin/env bash
# Every program's command line as a process, with no display at all: --help, --version and
# --list-ports answer and end; each bad argument, device or folder is one line on standard error
# with status 2 (or 1 when no device given exists), before the program starts (nothing on standard
# output, no window), and nothing is written into what was given.
# Usage: run_programs.sh EDITION OVI27-SIM OVI27-FILE VERSION SCRATCH_DIR
set -u
edition=$1 sim=$2 file_tool=$3 version=$4 out=$5
name=$(basename "$edition")
rm -rf "$out"
mkdir -p "$out/folder"
printf 'a plain file\n' >"$out/plain"
cd "$out" || exit 1
failures=0

# check NAME STATUS STDOUT_REGEX STDERR_REGEX STDERR_LINES -- COMMAND...: runs the command with no
# display, stdin empty, and checks its status, its outputs and how many lines standard error has
# (-1: any number).
check() {
    local label=$1 want=$2 out_re=$3 err_re=$4 err_lines=$5
    shift 6
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$@" </dev/null >stdout.txt 2>stderr.txt
    local status=$? bad=""
    [ "$status" = "$want" ] || bad="status $status, expected $want"
    if [ -z "$out_re" ]; then
        [ ! -s stdout.txt ] || bad="$bad; standard output not empty"
    else
        grep -Eq -- "$out_re" stdout.txt || bad="$bad; standard output does not match '$out_re'"
    fi
    if [ -z "$err_re" ]; then
        [ ! -s stderr.txt ] || bad="$bad; standard error not empty"
    else
        grep -Eq -- "$err_re" stderr.txt || bad="$bad; standard error does not match '$err_re'"
    fi
    if [ "$err_lines" != -1 ]; then
        local n
        n=$(wc -l <stderr.txt)
        [ "$n" = "$err_lines" ] || bad="$bad; $n lines on standard error, expected $err_lines"
    fi
    if [ -n "$bad" ]; then
        echo "FAIL $label: $bad"
        echo "--- stdout:"; cat stdout.txt; echo "--- stderr:"; cat stderr.txt
        failures=$((failures + 1))
    else
        echo "ok   $label"
    fi
}

check "help" 0 "^Usage: $name \[--port DEVICE" "" 0 -- "$edition" --help
check "version" 0 "^$name $version\$" "" 0 -- "$edition" --version
check "list ports" 0 "." "" 0 -- "$edition" --list-ports
check "unknown option" 2 "" "^$name: .*--bogus" 1 -- "$edition" --bogus
check "stray argument" 2 "" "^$name: .*stray" 1 -- "$edition" stray
check "port without a device" 2 "" "^$name: .*--port" 1 -- "$edition" --port
check "plain file as the port" 2 "" "^$name: --port plain: a regular file, not a serial device\$" 1 \
    -- "$edition" --port plain
check "folder as the port" 2 "" "^$name: --port folder: a directory, not a serial device\$" 1 \
    -- "$edition" --port folder
check "dev null as the port" 2 "" "^$name: --port /dev/null: a character device that is not a serial line\$" 1 \
    -- "$edition" --port /dev/null
check "plain file in OVI27_PORT" 2 "" "^$name: OVI27_PORT plain: a regular file" 1 \
    -- env OVI27_PORT=plain "$edition"
check "missing device" 1 "" "^$name: --port ttyNone: no such device \((serial devices here: .* --list-ports says more|no serial device on this machine)\)\$" 1 \
    -- "$edition" --port ttyNone
check "folder that is a file" 2 "" "^$name: --dir plain: a regular file, not a folder\$" 1 \
    -- "$edition" --dir plain
check "folder below a file" 2 "" "^$name: --dir plain/x: cannot be made" 1 -- "$edition" --dir plain/x
check "sim version" 0 "^ovi27-sim $version\$" "" 0 -- "$sim" --version
check "file version" 0 "^ovi27-file $version\$" "" 0 -- "$file_tool" --version
# With no option the edition searches its built-in pair (absent here) as always: the start-up
# message, then after the failure one line per device and the machine's other serial devices.
check "built-in pair absent" 1 "CONNECTING TO CONTROL UNIT" \
    "^ovi27: .*/ttyNone1: no such device\$" -1 -- "$edition"
grep -q "^ovi27: .*/ttyNone0: no such device\$" stderr.txt || { echo "FAIL: no line for the first device"; failures=$((failures + 1)); }
grep -Eq "^ovi27: (other serial devices on this machine:|no other serial device)" stderr.txt ||
    { echo "FAIL: the other serial devices are not named"; failures=$((failures + 1)); }

[ "$(cat plain)" = "a plain file" ] || { echo "FAIL: the plain file was changed"; failures=$((failures + 1)); }
[ ! -e x ] && [ -z "$(ls folder)" ] || { echo "FAIL: something was made"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
