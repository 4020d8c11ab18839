// The job log read back and grouped into connections: the reading and grouping of `jobs`, which
// the report of one connection reads through too.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ovi27-log/ovi27_log.h"
#include "valori/colonne.h"

// The positions of a line's fields, in the order of the header line.
enum {
    TIME,
    EDITION,
    PORT,
    UNIT,
    ACTION,
    SETTING,
    ADDRESS,
    OLD,
    NEW,
    OLD_VALUE,
    NEW_VALUE,
    OUTCOME
};
static_assert(std::ranges::count(std::string_view(GIORNALE_INTESTAZIONE), ',') == OUTCOME,
              "a field for every column of the header line");

struct Riga {
    std::vector<std::string> campi;
    std::string testo;  // the record as it stands in the file, its line end included
    long long quando = 0;
    size_t ordine = 0;
    int collegamento = -1;  // the index of its connection in what Raggruppa returns, or -1
};

struct Collegamento {
    std::string ora, edizione, porta, unita, codice, fine;
    int scritture = 0, ok = 0, rinunce = 0, tasti = 0, carichi = 0, salvataggi = 0, reset = 0,
        password = 0;
    // Restore points kept (outcome ok), and those that were not, which stopped their action.
    int punti = 0, punti_mancati = 0;
    // Lines the program could not write (a full disk): how many, from when to when, and why.
    long persi = 0;
    std::string perso_primo, perso_ultimo, perso_perche;
};

// Reads the log's lines between `da` and `a` (when --since and --until are given) into `righe`,
// oldest first, and its header line as it stands into `intestazione`; with --csv each line's
// text, else its fields. A bad line is left out, said with its line number, and marks
// `sbagliate`. Returns 0, or the status to end with when the log cannot be read at all (1 not
// found, 2 not a job log).
int LeggiRighe(const OpzioniJobs& opzioni, long long da, long long a, std::string& intestazione,
               std::vector<Riga>& righe, bool& sbagliate);

// Connections: from a connect line to the disconnect of the same edition and port, each with its
// counts, in the order they began (connection 1 is the first); every row read inside one is
// marked with its connection's index.
std::vector<Collegamento> Raggruppa(std::vector<Riga>& righe);
