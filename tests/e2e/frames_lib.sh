# The bytes of parameter files and the unit's answers in ovi27-sim's frame log, for the scripts
# that drive a program against the simulated unit (sourced; needs no display). The frame log is
# the file named by $frames.

file_hex() {  # the bytes of a file as "A2 0B ..."
    od -An -v -tx1 "$1" | tr -s ' \n' ' ' | tr a-f A-F | sed 's/^ //; s/ $//'
}
# The unit's answers to the last read of each parameter address in the log, 0xA2 to 0xDD.
unit_block() {
    awk '$2 == ">" && $3 == "07" { a = $4; next }
         $2 == "<" && $3 == "82" && a != "" { v[a] = $4; a = "" }
         END { s = ""; for (k = 162; k <= 221; k++) { h = sprintf("%02X", k);
               s = s (s == "" ? "" : " ") v[h] } print s }' "$frames"
}
