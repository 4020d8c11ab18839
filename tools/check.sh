#!/bin/sh
# The rules the code keeps, checked: every C/C++ file clang-format clean; nothing under platform/
# includes the system's modules; the system's modules include no backend header and no OS header;
# no `extern` declaration in a .cpp file; each of the system's folders includes only itself and the
# folders before it. Each broken rule is reported as "rule: file:line:text".
# Usage: tools/check.sh [ROOT]   (ROOT is the source tree, the one above this script by default)
# Exit status: 0 when every rule holds, 1 when one is broken, 2 when the check cannot run.
set -u

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
    echo "check: $CLANG_FORMAT not found (make deps installs it)" >&2
    exit 2
fi

failed=0
report() {  # report RULE LINES: prints the file:line lines under RULE, if any
    [ -z "${2:-}" ] && return 0
    printf '%s\n' "$2" | sed "s|^|$1: |"
    failed=1
}

# The project's C/C++ files, build trees and the fuzz corpus left out.
sources() {
    find . \( -path './build*' -o -path './.git' -o -path './tests/fuzz/corpus' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sed 's|^\./||' | sort
}
# The files of the system's own modules (the demo's wiring to the simulated unit is no module:
# it is the demo executable's choice of backend).
system_sources() {
    sources | grep -E '^(library|comuni|ovi27|texts|valori|workshop)/' | grep -v '^ovi27/demo/'
}
# grep -n over a list of files on stdin, "file:line:text" out; nothing when the list is empty.
grep_files() {
    xargs -r grep -nHE "$1" /dev/null 2>/dev/null
}

# 1. Formatting: clang-format's own file:line:col messages.
report "format" "$(sources | xargs -r "$CLANG_FORMAT" --dry-run --Werror 2>&1 |
    grep -E '^[^ ].*:[0-9]+:[0-9]+: (error|warning)')"

# 2. The platform layer stands below the system: no include of its modules.
report "platform includes a system module" "$(sources | grep '^platform/' |
    grep_files '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](library|comuni|ovi27|workshop|texts|valori)/')"

# 3a. The system reaches the platform only through its narrow headers (platform/<name>.h), never a
#     backend's own header (platform/<backend>/...).
report "system module includes a backend header" "$(system_sources |
    grep_files '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]platform/[^">]*/')"

# 3b. ... and includes no OS header: only the C++ standard library's headers and the C headers
#     it carries. OS work goes through platform/ (files.h, clock.h ...).
c_headers='assert|ctype|errno|float|inttypes|limits|locale|math|setjmp|signal|stdarg|stddef|stdint|stdio|stdlib|string|time|wchar|wctype'
report "system module includes an OS header" "$(system_sources |
    grep_files '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' |
    grep -vE ":[[:space:]]*#[[:space:]]*include[[:space:]]*<([a-z_]+|($c_headers)\.h)>")"

# 4. Globals are declared in headers: no `extern` in a .cpp file (extern "C" linkage is no
#    declaration of a global).
report "extern declaration in a .cpp file" "$(sources | grep '\.cpp$' |
    grep_files '^[[:space:]]*extern[[:space:]]' | grep -vE ':[[:space:]]*extern[[:space:]]+"C"')"

# 5. The system's folders stand in order: platform, texts, library, valori (what the unit's bytes
#    mean), workshop, comuni, ovi27. Each includes only itself and the folders before it, so that
#    every arrow points down. platform/ is rule 2's; ovi27/demo/ is left out with the modules.
folder_order() {
    later='library|valori|workshop|comuni|ovi27'  # the folders after the one looked at
    for folder in texts library valori workshop comuni; do
        system_sources | grep "^$folder/" |
            grep_files "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($later)/"
        later=${later#*|}
    done
}
report "include against the folder order" "$(folder_order)"

if [ "$failed" -ne 0 ]; then
    echo "check: rules broken (see above)" >&2
    exit 1
fi
echo "check: formatting and include rules hold"
