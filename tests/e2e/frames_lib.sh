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
# The 60 read requests of the parameter block (a save's, a restore point's), one a line.
block_reads() {
    local k a
    for k in $(seq 0 59); do
        a=$((0xA2 + k))
        printf "07 %02X %02X\n" "$a" $(((7 + a) % 256))
    done
}
# The frames of the load of a file: programming mode on, 59 writes (0xA8 skipped), store, off.
load_frames() {
    local bytes=($(file_hex "$1")) k a b
    echo "0C 01 0D"
    for k in $(seq 0 59); do
        [ "$k" = 6 ] && continue
        a=$((0xA2 + k)); b=$((16#${bytes[$k]}))
        printf "08 %02X %02X %02X\n" "$a" "$b" $(((8 + a + b) % 256))
    done
    echo "0D 0D"
    echo "0C 00 0C"
}
