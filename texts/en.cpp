// English edition texts.
#include "texts/texts.h"

const char txt_connessione[] = "CONNECTING TO CONTROL UNIT, WAIT PLEASE ....";
// Ends in a newline, unlike the texts around it.
const char txt_connessione_impossibile[] = "Connetion Impossible .....\n";
const char txt_grafica_impossibile[] = "GRAFIC MODE NOT POSSIBLE";
const char txt_premi_tasto[] = "Press any key to continue";
const char txt_titolo[] = "OVI 27 SELF-TUNING SYSTEM";
// Five entries. Entry 1 is the same text that the vehicle-setup tests count as the screen title,
// so changing it changes what those tests see.
const char* const txt_menu_gen[5] = {
    "PARAMETERS DISPLAY",          "VEHICLE SETUP MENU",     "FILE MANAGEMENT",
    "STANDARD PARAMETERS SETTING", "SOFTWARE CONFIGURATION",
};
const char txt_uscita[] = "Q. EXIT";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
const char txt_edizione[] = "en";  // the edition in the workshop's records
// The four leading spaces are part of the text, so the version sits apart from whatever is drawn
// just before it.
const char txt_sw_ver[] = "    SW V. 2.01";
const char txt_domanda_reset[] = "ARE YOU SURE TO RESET THE PARAMETERS ? [Y/N]";

const char txt_memoria[] = "Error: Out of Memory";

const char txt_esc_uscita[] = "PRESS <ESC> TO EXIT";

const char txt_attuatore[] = "ACTUATOR";
const char txt_default[] = "DEFAULT";
const char txt_sonda[] = "OXIGEN SENSOR";
const char txt_tps[] = "TPS";
const char txt_giri[] = "RPM";
const char txt_cambio[] = "CHANGEOVER";
// Starts with a space so it can follow a number directly; the 162 " V" and 228 " msec" units do
// the same.
const char txt_unita_giri[] = " RPM";
const char txt_volt[] = " V";

// Setup screens (shared).
const char txt_aiuto_settaggi[] = "<ESC> = exit   <ENTER> = option modify   ";
// This text and the next begin with spaces, so they join the help line without added padding, e.g.
// a key name, then " or ", then another key name, then " = option change".
const char txt_aiuto_o[] = " or ";
const char txt_aiuto_cambia[] = " = option change";
const char txt_inserisci_valore[] = "INSERT A VALUE";
// Holds the same text as txt_unita_giri but is a separate constant.
const char txt_unita_giri_settaggi[] = " RPM";

// Vehicle setup.
const char* const txt_vettura_voci[12] = {
    "IGNITION TYPE (CYL.)",
    "RPM CHANGEOVER VALUE",
    "GASOLINE-GAS CHANGEOVER TYPE",
    "LEVEL INDICATOR SENSOR TYPE",
    "TPS TYPE",
    "OXIGEN SENSOR TYPE",
    "EMULATION TYPE",
    "MAX ACTUATOR OPENING",
    "MIN ACTUATOR OPENING",
    "CUT-OFF FUNCTION",
    "DRIVING CONDITION",
    "MEMORY ERASE",
};
// Eleven rows, so the twelfth item, MEMORY ERASE, has no row. Unset pointers in the aggregate are
// null, so a row's names end at the first null pointer. Row 2 holds two names, row 6 holds three,
// and rows 1, 7 and 8 hold none. Those empty rows line up with the items RPM CHANGEOVER VALUE, MAX
// ACTUATOR OPENING and MIN ACTUATOR OPENING.
const char* const txt_vettura_opzioni[11][6] = {
    {"4 CYLINDERS", "5 CYLINDERS", "6 CYLINDERS", "8 CYLINDERS", "BI-COIL", "MONO-COIL"},
    {},
    {"DECELERATION", "ACCELERATION"},
    {"VESKA MULTIVALVE SENSOR", "MANOMETER SENSOR/NON-VESKA MULTIVALVE SENSOR", "0-90 OHM",
     "RESERVE"},
    {"0-5 V LINEAR", "5-0 V LINEAR", "SWITCH 0-12 V", "SWITCH 12-0 V", "BOSCH SINGLE-POINT",
     "NO TPS"},
    {"0-1 V", "0-5 V +", "0-5 V -", "5-0 V +", "5-0 V -", "0.8-1.6 V"},
    {"STANDARD (SQUARE WAVE)", "MONOBOSCH (GROUND)", "COLD SENSOR (OPEN CIRCUIT)"},
    {},
    {},
    {"OFF", "ON"},
    {"NORMAL", "ECONOMY"},
};
const char txt_giri_cutoff[] = "MIN RPM VALUE FOR CUT-OFF";
const char txt_posizione_cutoff[] = "ACTUATOR POSITION DURING CUT-OFF";
// With a lower bound written between this and txt_valore_a_240, for example 35, the two read
// "INSERT A VALUE [35 - 240]".
const char txt_valore_da[] = "INSERT A VALUE [";
const char txt_valore_a_240[] = " - 240]";
const char txt_valore_20_a[] = "INSERT A VALUE [20 - ";
const char txt_valore_chiusa[] = "]";
const char txt_valore_20_240[] = "INSERT A VALUE [20 - 240]";
const char txt_premi_cancella[] = "PUSH <ENTER> TO ERASE";

// File management.
const char* const txt_menu_file[2] = {
    "1. SAVE CONFIGURATION TO FILE",
    "2. LOAD CONFIGURATION FROM FILE",
};
const char txt_nome_file[] = "INSERT FILE NAME: ";
const char txt_sovrascrivi[] = "THE FILE IS OLREADY EXISTING, OVERWRITE?: [S/N]";
const char txt_accesso_negato[] = "FILE ACCESS DENIED";
const char txt_cancella_file[] = "DO YOU WANT TO ERASE THE FILE? [Y/N]";
const char txt_cancella_impossibile[] = "FILE ERASION IMPOSSIBLE";

// Restore points.
const char txt_punto_lettura[] = "RESTORE POINT: READING THE CONTROL UNIT ...";
const char txt_punto_negato[] = "RESTORE POINT NOT WRITTEN, NOTHING SENT TO THE UNIT";
// Quotes an option name as plain text, so the spelling shown to the user comes only from this
// string.
const char txt_punto_senza[] = "START WITH --no-restore-points TO GO ON WITHOUT";

// Regulation screens.
const char txt_reg_off[] = "OFF";
const char txt_reg_msec[] = " msec";
const char txt_ins_volt_05[] = "INSERT A VALUE [> 0.5 V]";
const char txt_ins_offset[] = "INSERT A VALUE [-100 - +100]";
const char txt_ins_0_10[] = "INSERT A VALUE [0 - 10]";
const char txt_apertura_max_default[] = "MAX ACTUATOR OPENING BEYOND THE DEFAULT VALUE";
const char txt_apertura_min_default[] = "MIN ACTUATOR OPENING UNDER THE DEFAULT VALUE";
const char txt_passi_primo_magro[] = "ENRICHING STEPS AT FIRST LEAN CONDITION";

const char txt_titolo_minimo[] = "IDLE SETUP";
const char txt_min_sonda[] = "OXIGEN SENSOR REFERENCE, AT IDLE";
const char txt_min_arricchimento[] = "TIME BETWEEN TWO ENRICHING STEPS, AT IDLE";
const char txt_min_smagrimento[] = "TIME BETWEEN TWO LEANING STEPS, AT IDLE";
const char txt_min_posizione[] = "STARTING VALUE FOR IDLE POSITION (DEFAULT +/-)";
const char txt_min_tps_fisso[] = "FIXED TPS VALUE AT IDLE";
const char txt_min_isteresi_tps[] = "HYSTERESIS FOR TPS IDLE VALUE";
const char txt_min_isteresi_bosch[] = "HYSTERESIS FOR BOSCH SINGLE POINT";
const char txt_ins_msec_40_120[] = "INSERT A VALUE [40 - 120 msec]";
const char txt_ins_volt_0_05[] = "INSERT A VALUE [0 - 0.5 V]";
const char txt_ins_volt_0_25[] = "INSERT A VALUE [0 - 2.5 V]";

const char txt_titolo_fuori_minimo[] = "CRUISING SETUP";
const char txt_fm_sonda[] = "OXIGEN SENSOR VALUE AT CRUISE";
const char txt_fm_arricchimento[] = "TIME BETWEEN TWO ENRICHING STEPS, AT CRUISE";
const char txt_fm_smagrimento[] = "TIME BETWEEN TWO LEANING STEPS, AT CRUISE";
const char txt_fm_posizione[] = "OUT-OF-IDLE POSITION STARTING VALUE (DEFAULT +/-)";
const char txt_ins_msec_20_120[] = "INSERT A VALUE [20 - 120 msec]";

const char txt_titolo_sbananata[] = "W.O.T. SETUP";
const char txt_sb_sonda[] = "OXIGEN SENSOR REFERENCE, AT W.O.T.";
const char txt_sb_tps[] = "TPS VALUE FOR W.O.T. CONDITION";
const char txt_sb_giri[] = "RPM VALUE FOR W.O.T. CONDITION";
const char txt_sb_anello_aperto[] = "ACTUATOR POSITION DURING OPEN LOOP CONDITION";

const char txt_titolo_altre[] = "OTHER CONFIGURATION";
const char txt_al_apertura[] = "OPENING STEPS AT TPS JUST-OUT-OF-IDLE CONDITION";
const char txt_al_economia[] = "UNDER-DEFAULT STEPS AT TPS JUST OUT-OF-IDLE CONDITION (ECONOMY)";
const char txt_al_sonda_fredda[] =
    "ACTUATOR POSITION DURING COLD-O2 SENSOR CONDITION (DEFAULT +/-)";

// Software setup and password.
const char* const txt_conf_software[5] = {
    "IDLE SETUP", "CRUISING SETUP", "W.O.T. SETUP", "OTHER CONFIGURATION", "PASSWORD MODIFY",
};
const char txt_menu_software[] = "SOFTWARE SETUP MENU";
const char txt_inserisci_password[] = "INSERT THE PASSWORD";
const char txt_password_attuale[] = "PASSWORD";
const char txt_nuova_password[] = "NEW PASSWORD";
const char txt_conferma_password[] = "CONFIRM NEW PASSWORD";
const char txt_password_errata[] = "ERROR: INCORRECT PASSWORD";
const char txt_password_negata[] = "ERROR: PASSWORD MODIFY DENIED";
