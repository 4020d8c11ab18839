#!/bin/sh
# tools/check.sh on small planted trees: a clean tree passes, and each rule, broken once in a tree
# of its own, fails the check with the rule's name and the offending file:line, and only that rule.
# Usage: check_rules_test.sh <tools/check.sh> <source dir (for .clang-format)> <scratch dir>
set -u
check=$1
src=$2
out=$3
failures=0

# plant TREE FILE LINE...: writes FILE in TREE, one argument a line.
plant() {
    tree=$1
    file=$2
    shift 2
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$@" >"$tree/$file"
}
# A tree every rule accepts: a module, a narrow platform header and a backend file.
clean_tree() {
    tree=$out/$1
    rm -rf "$tree"
    mkdir -p "$tree/platform"
    cp "$src/.clang-format" "$tree/.clang-format"
    cp "$src/platform/.clang-format" "$tree/platform/.clang-format"
    plant "$tree" ovi27/modulo.cpp "// A module." "#include <string.h>" "" "#include <cstdio>" "" \
        '#include "platform/graphics.h"' "" "int f(void) { return 0; }"
    plant "$tree" platform/graphics.h "// A narrow header." "#pragma once" "" "int g(void);"
    plant "$tree" platform/sdl/window.cpp "// A backend." "#include <unistd.h>" "" \
        '#include "platform/graphics.h"' "" 'extern "C" int h(void) { return 0; }'
}
# expect NAME STATUS PATTERN [COUNT]: runs the check on tree NAME; its status must be STATUS and
# its report lines (rule: file:line...) exactly those matching PATTERN (none when PATTERN is empty),
# none of them twice, and COUNT of them when COUNT is given.
expect() {
    report=$("$check" "$out/$1" 2>/dev/null)
    status=$?
    broken=$(printf '%s\n' "$report" | grep -v '^check:' | grep -v '^$')
    ok=1
    [ "$status" -eq "$2" ] || ok=0
    if [ -n "$3" ]; then
        printf '%s\n' "$broken" | grep -qE "$3" || ok=0
        [ -z "$(printf '%s\n' "$broken" | grep -vE "$3")" ] || ok=0
        lines=$(printf '%s\n' "$broken" | wc -l)
        [ "$(printf '%s\n' "$broken" | sort -u | wc -l)" -eq "$lines" ] || ok=0
        [ "$lines" -eq "${4:-$lines}" ] || ok=0
    else
        [ -z "$broken" ] || ok=0
    fi
    if [ "$ok" -eq 1 ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1 (status $status, expected $2)"
        printf '%s\n' "$report" | sed 's/^/  | /'
        failures=$((failures + 1))
    fi
}

clean_tree clean
expect clean 0 ""

clean_tree format
plant "$out/format" comuni/storto.cpp "// Badly laid out." "int  f( ){return 0;}"
expect format 1 '^format: comuni/storto\.cpp:2:[0-9]+: (error|warning)'

clean_tree platform_includes_module
plant "$out/platform_includes_module" platform/core/files.cpp "// A backend reaching up." \
    '#include "ovi27/ovi27.h"' '#include "platform/graphics.h"'
expect platform_includes_module 1 \
    '^platform includes a system module: platform/core/files\.cpp:2:#include "ovi27/ovi27\.h"$'

clean_tree backend_header
plant "$out/backend_header" workshop/giornale.cpp "// A module reaching a backend." \
    '#include "platform/headless/headless.h"'
expect backend_header 1 \
    '^system module includes a backend header: workshop/giornale\.cpp:2:#include "platform/headless/headless\.h"$'

clean_tree os_header
plant "$out/os_header" comuni/browser.cpp "// A module reaching the OS." "#include <strings.h>" \
    "" "#include <cstring>"
expect os_header 1 '^system module includes an OS header: comuni/browser\.cpp:2:#include <strings\.h>$'

clean_tree extern_in_cpp
plant "$out/extern_in_cpp" library/seriale.cpp "// A global declared in a .cpp file." "" \
    "extern int contatore;"
expect extern_in_cpp 1 '^extern declaration in a \.cpp file: library/seriale\.cpp:3:extern int contatore;$'

# The folders' order (platform, texts, library, valori, workshop, comuni, ovi27): every arrow it
# allows, a folder to itself or to one before it, is taken at once and holds.
clean_tree folders_in_order
for arrow in texts:platform library:texts valori:texts valori:library workshop:valori \
    workshop:library comuni:workshop comuni:valori comuni:library ovi27:comuni ovi27:workshop \
    ovi27:texts ovi27:ovi27; do
    from=${arrow%%:*} to=${arrow#*:}
    plant "$out/folders_in_order" "$from/da_$to.cpp" "// $from includes $to." "" \
        "#include \"$to/x.h\""
done
expect folders_in_order 0 ""

clean_tree folder_includes_later
plant "$out/folder_includes_later" workshop/giornale.cpp "// A record reaching the screens." "" \
    '#include "ovi27/ovi27.h"'
plant "$out/folder_includes_later" texts/testi.cpp "// A text reaching the driver." "" \
    '#include "library/seriale.h"'
expect folder_includes_later 1 \
    '^include against the folder order: (workshop/giornale\.cpp:3:#include "ovi27/ovi27\.h"|texts/testi\.cpp:3:#include "library/seriale\.h")$' 2

# platform/ reaching up is said once, by its own rule, valori/ included.
clean_tree platform_includes_valori
plant "$out/platform_includes_valori" platform/core/records.cpp "// A backend reaching up." "" \
    '#include "valori/valori.h"'
expect platform_includes_valori 1 \
    '^platform includes a system module: platform/core/records\.cpp:3:#include "valori/valori\.h"$'

[ "$failures" -eq 0 ] || exit 1
