// Italian edition texts.
#include "texts/texts.h"

// Accented vowels are written as the bare letter plus an apostrophe ("MODALITA'", "GIA'"), so
// every string in this edition is plain ASCII and needs none of the code page 437 escapes the
// French file uses.
const char txt_connessione[] = "CONNESSIONE CON LA CENTRALINA, ATTENDERE ....";
// Like the French text, it ends with its own line end, which is part of the string.
const char txt_connessione_impossibile[] = "Impossibile connettersi.....\n";
const char txt_grafica_impossibile[] = "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA";
const char txt_premi_tasto[] = "Premere un tasto per continuare";
const char txt_titolo[] = "SISTEMA AUTOREGISTRANTE OVI 27";
// Five entries to match texts/texts.h, in the same order as the French array: for example, index 3
// resets the initial parameters in both.
const char* const txt_menu_gen[5] = {
    "VISUALIZZAZIONE PARAMETRI",    "MENU DI CONFIGURAZIONE VETTURA", "GESTIONE FILE",
    "SETTAGGIO PARAMETRI INIZIALI", "CONFIGURAZIONE SOFTWARE",
};
const char txt_uscita[] = "Q. USCITA";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
const char txt_edizione[] = "it";  // the edition in the workshop's records
// The four leading spaces are part of the text in both editions.
const char txt_sw_ver[] = "    SW V. 2.01";
const char txt_domanda_reset[] = "SEI SICURO DI VOLERE RESETTARE I PARAMETRI ? [Y/N]";

const char txt_memoria[] = "Errore: Memoria Insufficiente";

const char txt_esc_uscita[] = "PREMERE <ESC> PER USCIRE";

const char txt_attuatore[] = "ATTUATORE";
const char txt_default[] = "DEFAULT";
const char txt_sonda[] = "LAMBDA";
const char txt_tps[] = "TPS";
const char txt_giri[] = "GIRI";
const char txt_cambio[] = "GIRI CAMBIO";
// In this edition the live-data unit and txt_unita_giri_settaggi both read " RPM", so the two
// screens show the same unit.
const char txt_unita_giri[] = " RPM";
const char txt_volt[] = " V";

// Setup screens (shared).
const char txt_aiuto_settaggi[] = "<ESC> = uscita   <ENTER> = modifica opzione   ";
const char txt_aiuto_o[] = " o ";
const char txt_aiuto_cambia[] = " = cambia opzione";
const char txt_inserisci_valore[] = "IMMETTERE UN VALORE";
const char txt_unita_giri_settaggi[] = " RPM";

// Vehicle setup.
const char* const txt_vettura_voci[12] = {
    "TIPO ACCENSIONE (CILINDRI)",
    "VALORE GIRI DI CAMBIO",
    "TIPO DI CAMBIO BENZINA-GAS",
    "TIPO DI SENSORE INDICATORE DI LIVELLO",
    "TIPO DI TPS",
    "TIPO DI SONDA LAMBDA",
    "TIPO DI EMULAZIONE",
    "MASSIMA APERTURA ATTUATORE",
    "MINIMA APERTURA ATTUATORE",
    "FUNZIONE DI CUT-OFF",
    "CONDIZIONE DI GUIDA",
    "CANCELLAZIONE MEMORIA",
};
// Row i gives the options of txt_vettura_voci[i] for i from 0 to 10; the last name, memory
// erasure, has none. Unlisted slots are null pointers. Row 2 has two options, so [2][2] to [2][5]
// are null. Row 3 has four, so [3][4] and [3][5] are null. Rows 1, 7 and 8 are empty, so all their
// slots are null.
const char* const txt_vettura_opzioni[11][6] = {
    {"4 CILINDRI", "5 CILINDRI", "6 CILINDRI", "8 CILINDRI", "DOPPIA BOBINA",
     "UNA BOBINA PER CILINDRO"},
    {},
    {"DECELERAZIONE", "ACCELERAZIONE"},
    {"SENSORE MULTIVALVOLA VESKA", "SENSORI DI MULTIVALVOLE NON VESKA", "0-90 OHM", "RISERVA"},
    {"0-5 V LINEARE", "5-0 V LINEARE", "INTERRUTTORE 0-12 V", "INTERRUTTORE 12-0 V", "MONOBOSCH",
     "SENZA TPS"},
    {"0-1 V", "0-5 V (+)", "0-5 V (-)", "5-0 V (+)", "5-0 V (-)", "0.8-1.6 V"},
    {"STANDARD (ONDA QUADRA)", "MONOBOSCH (MASSA)", "SONDA FREDDA (CIRCUITO APERTO)"},
    {},
    {},
    {"DISINSERITA", "INSERITA"},
    {"NORMALE", "ECONOMIA"},
};
const char txt_giri_cutoff[] = "GIRI MINIMI PER IL CUT-OFF";
const char txt_posizione_cutoff[] = "POSIZIONE ATTUATORE IN CUT-OFF";
// The pieces wrap a number: a maximum of 200 placed between txt_valore_20_a and txt_valore_chiusa
// reads "IMMETTERE UN VALORE [20 - 200]".
const char txt_valore_da[] = "IMMETTERE UN VALORE [";
const char txt_valore_a_240[] = " - 240]";
const char txt_valore_20_a[] = "IMMETTERE UN VALORE [20 - ";
const char txt_valore_chiusa[] = "]";
// The fixed form spells out the same text the pieces give for 20 and 240.
const char txt_valore_20_240[] = "IMMETTERE UN VALORE [20 - 240]";
const char txt_premi_cancella[] = "PREMERE <ENTER> PER CANCELLARE";

// File management.
const char* const txt_menu_file[2] = {
    "1. SALVA CONFIGURAZIONE SU FILE",
    "2. CARICA CONFIGURAZIONE DA FILE",
};
const char txt_nome_file[] = "INSERISCI IL NOME DEL FILE: ";
const char txt_sovrascrivi[] = "IL FILE ESISTE GIA', SOVRASCRIVERE?: [S/N]";
const char txt_accesso_negato[] = "IMPOSSIBILE ACCEDERE AL FILE, ACCESSO NEGATO";
const char txt_cancella_file[] = "SEI SICURO DI VOLERE CANCELLARE IL FILE [Y/N]";
const char txt_cancella_impossibile[] = "IMPOSSIBILE CANCELLARE IL FILE";

// Restore points.
const char txt_punto_lettura[] = "PUNTO DI RIPRISTINO: LETTURA DELLA CENTRALINA ...";
const char txt_punto_negato[] = "PUNTO DI RIPRISTINO NON SCRITTO, CENTRALINA INVARIATA";
// The option name is not translated, because it has to be typed exactly as written.
const char txt_punto_senza[] = "AVVIARE CON --no-restore-points PER PROSEGUIRE SENZA";

// Regulation screens.
const char txt_reg_off[] = "DISINSERITO";
const char txt_reg_msec[] = " msec";
const char txt_ins_volt_05[] = "IMMETTERE UN VALORE [ >0.5 V]";
const char txt_ins_offset[] = "IMMETTERE UN VALORE [-100 - +100]";
const char txt_ins_0_10[] = "IMMETTERE UN VALORE [0 - 10]";
const char txt_apertura_max_default[] = "MASSIMA APERTURA ATTUATORE OLTRE IL VALORE DI DEFAULT";
const char txt_apertura_min_default[] = "MINIMA APERTURA ATTUATORE SOTTO IL VALORE DI DEFAULT";
const char txt_passi_primo_magro[] = "PASSI DI ARRICCHIMENTO ALLA PRIMA CONDIZIONE DI MAGRO";

// The four screen titles reappear verbatim as the first four items of txt_conf_software; change
// them in pairs.
const char txt_titolo_minimo[] = "CONFIGURAZIONE MINIMO";
const char txt_min_sonda[] = "RIFERIMENTO SONDA LAMBDA, AL MINIMO";
const char txt_min_arricchimento[] = "TEMPO TRA DUE PASSI DI ARRICCHIMENTO, AL MINIMO";
const char txt_min_smagrimento[] = "TEMPO TRA DUE PASSI DI SMAGRIMENTO, AL MINIMO";
const char txt_min_posizione[] = "VALORE INIZIALE POSIZIONE DI MINIMO (DEFAULT +/-)";
const char txt_min_tps_fisso[] = "VALORE FISSO DEL TPS AL MINIMO";
const char txt_min_isteresi_tps[] = "ISTERESI DEL VALORE TPS DI MINIMO";
const char txt_min_isteresi_bosch[] = "ISTERESI PER MONOBOSCH";
const char txt_ins_msec_40_120[] = "IMMETTERE UN VALORE [40 - 120 msec]";
const char txt_ins_volt_0_05[] = "IMMETTERE UN VALORE [0 - 0.5 V]";
const char txt_ins_volt_0_25[] = "IMMETTERE UN VALORE [0 - 2.5 V]";

const char txt_titolo_fuori_minimo[] = "CONFIGURAZIONE CROCIERA";
const char txt_fm_sonda[] = "VALORE SONDA LAMBDA IN CROCIERA";
const char txt_fm_arricchimento[] = "TEMPO TRA DUE PASSI DI ARRICCHIMENTO, IN CROCIERA";
const char txt_fm_smagrimento[] = "TEMPO TRA DUE PASSI DI SMAGRIMENTO, IN CROCIERA";
const char txt_fm_posizione[] = "VALORE INIZIALE POSIZIONE FUORI MINIMO (DEFAULT +/-)";
const char txt_ins_msec_20_120[] = "IMMETTERE UN VALORE [20 - 120 msec]";

const char txt_titolo_sbananata[] = "CONFIGURAZIONE MASSIMA POTENZA";
const char txt_sb_sonda[] = "RIFERIMENTO SONDA LAMBDA, A MASSIMA POTENZA";
const char txt_sb_tps[] = "VALORE TPS PER LA CONDIZIONE DI MASSIMA POTENZA";
const char txt_sb_giri[] = "GIRI PER LA CONDIZIONE DI MASSIMA POTENZA";
const char txt_sb_anello_aperto[] = "POSIZIONE ATTUATORE IN ANELLO APERTO";

const char txt_titolo_altre[] = "ALTRE CONFIGURAZIONI";
const char txt_al_apertura[] = "PASSI DI APERTURA CON TPS APPENA FUORI DAL MINIMO";
const char txt_al_economia[] = "PASSI SOTTO IL DEFAULT CON TPS APPENA FUORI DAL MINIMO (ECONOMIA)";
// Like txt_min_posizione and txt_fm_posizione, it ends in "(DEFAULT +/-)", matching the wording of
// the other positions given relative to the default.
const char txt_al_sonda_fredda[] = "POSIZIONE ATTUATORE CON SONDA LAMBDA FREDDA (DEFAULT +/-)";

// Software setup and password.
const char* const txt_conf_software[5] = {
    "CONFIGURAZIONE MINIMO", "CONFIGURAZIONE CROCIERA", "CONFIGURAZIONE MASSIMA POTENZA",
    "ALTRE CONFIGURAZIONI",  "CAMBIA PASSWORD",
};
// It is longer than txt_menu_gen[4], which reads "CONFIGURAZIONE SOFTWARE", whereas the French
// edition uses one wording for both.
const char txt_menu_software[] = "MENU DI CONFIGURAZIONE SOFTWARE";
// txt_inserisci_password asks for the password in general, while txt_password_attuale asks for the
// current one; the two are separate strings in texts.h.
const char txt_inserisci_password[] = "INSERISCI LA PASSWORD";
const char txt_password_attuale[] = "INSERISCI LA PASSWORD ATTUALE";
const char txt_nuova_password[] = "INSERISCI LA NUOVA PASSWORD";
const char txt_conferma_password[] = "CONFERMA LA NUOVA PASSWORD";
const char txt_password_errata[] = "ERRORE: PASSWORD NON CORRETTTA";
// As in the French edition, the refusal is worded apart from the wrong-password error just above
// it.
const char txt_password_negata[] = "ERRORE: IMPOSSIBILE CAMBIARE PASSWORD";
