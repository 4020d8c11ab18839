#!/usr/bin/env bash
# Each rendered manual page read by man with its warnings on (any warning fails), rendered at 80
# columns without a longer line or a word broken by a hyphen, its SEE ALSO naming every other
# page; and each program named on the command line has a page (the editions' through their links).
# Usage: check_man_pages.sh MAN_DIR PROGRAM...
set -u
dir=$1
shift
command -v man >/dev/null || { echo "SKIP: man not installed"; exit 77; }
failures=0
pages=("$dir"/*.[0-9])
[ -e "${pages[0]}" ] || { echo "FAIL: no page in $dir"; exit 1; }
for page in "${pages[@]}"; do
    [ -L "$page" ] && continue
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL $(basename "$page"):"; echo "$warnings"; failures=$((failures + 1))
    elif ! grep -q '^NAME' <<<"$text" || ! grep -q '^SYNOPSIS' <<<"$text"; then
        echo "FAIL $(basename "$page"): no NAME or SYNOPSIS section"; failures=$((failures + 1))
    elif long=$(grep -n '.\{81,\}' <<<"$text"); [ -n "$long" ]; then
        echo "FAIL $(basename "$page"): longer than 80 columns:"; echo "$long"
        failures=$((failures + 1))
    elif broken=$(grep -n -- '[[:alnum:]][-‐]$' <<<"$text"); [ -n "$broken" ]; then
        echo "FAIL $(basename "$page"): a word broken across lines:"; echo "$broken"
        failures=$((failures + 1))
    else
        see_also=$(sed -n '/^SEE ALSO/,/^[A-Z]/p' <<<"$text")
        missing=""
        for other in "${pages[@]}"; do
            [ -L "$other" ] || [ "$other" = "$page" ] && continue
            name=$(basename "$other"); name=${name%.*}
            grep -q "$name($(basename "$other" | sed 's/.*\.//'))" <<<"$see_also" ||
                missing="$missing $name"
        done
        if [ -n "$missing" ]; then
            echo "FAIL $(basename "$page"): SEE ALSO does not name:$missing"; failures=$((failures + 1))
        else
            echo "ok   $(basename "$page")"
        fi
    fi
    [ -s "$page.gz" ] || { echo "FAIL: no $(basename "$page").gz"; failures=$((failures + 1)); }
done
for program in "$@"; do
    page=$dir/$program.1
    if [ -e "$page" ] && [ -e "$page.gz" ] && MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "$program"; then
        echo "ok   page of $program"
    else
        echo "FAIL: no page for $program"; failures=$((failures + 1))
    fi
done
exit $((failures > 0))
