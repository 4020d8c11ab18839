// French edition texts. Accented letters are code page 437: \202 e acute, \212 e grave,
// \210 e circumflex, \205 a grave.
#include "texts/texts.h"

const char txt_connessione[] = "connexion avec la centrale, attendre ....";
const char txt_connessione_impossibile[] = "Impossible de se connecter.....\n";
const char txt_grafica_impossibile[] = "impossible de commencer la modalite grafique";
const char txt_premi_tasto[] = "Appuyer sur un bouton pour continuer";
// Each octal escape such as \202 stands for one code page 437 byte and takes at most three digits,
// so the letters that follow it stay ordinary characters.
const char txt_titolo[] = "ovi 27 autor\202glant";
// The length 5 must match the declaration in texts/texts.h. A sixth initializer would not compile,
// and a missing one would leave the last pointer null. Each index holds the same item as in
// it.cpp: for example, index 2 is file management and index 4 is software setup in both.
const char* const txt_menu_gen[5] = {
    "visualisation des donn\202es",      "menu configuration de la voiture", "gestion des files",
    "retour aux param\212tres initiels", "configuration du software",
};
const char txt_uscita[] = "Q. sortie";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
const char txt_edizione[] = "fr";  // the edition in the workshop's records
// The four leading spaces belong to the text, as they do in the Italian edition and in the
// header's sample.
const char txt_sw_ver[] = "    SW V. 2.01";
// The answer letters stay in their English form [Y/N] inside the French wording, as they also do
// in the Italian edition.
const char txt_domanda_reset[] =
    "\210tes vous surs de vouloir \202ffacer les param\212tres ? [Y/N]";

const char txt_memoria[] = "Erreur: M\202moire Insuffisante";

const char txt_esc_uscita[] = "appuyer <ESC> pour sorties";

const char txt_attuatore[] = "actionneur";
const char txt_default[] = "d\202fault";
const char txt_sonda[] = "lambda";
const char txt_tps[] = "TPS";
const char txt_giri[] = "tours";
const char txt_cambio[] = "tours/passage";
// This is the live-data unit. Setup screens use txt_unita_giri_settaggi instead, so this edition
// shows T/MN on the live screen and RPM on setup screens.
const char txt_unita_giri[] = " T/MN";
// Like the other unit texts it begins with a space, which is part of the string.
const char txt_volt[] = " V";

// Setup screens (shared).
const char txt_aiuto_settaggi[] = "<ESC> = sortie   <ENTER> = modifie option   ";
const char txt_aiuto_o[] = " o ";
const char txt_aiuto_cambia[] = " = change option";
const char txt_inserisci_valore[] = "intoduire une valeur";
// The texts.h declaration keeps this setup-screen unit separate from the live-data one, which is
// why the two can read differently here.
const char txt_unita_giri_settaggi[] = " RPM";

// Vehicle setup.
const char* const txt_vettura_voci[12] = {
    "type d'allumage (cylindres)",
    "valeur tours de passage",
    "type de passage essence-gaz",
    "type de capteur de niveau",
    "type de TPS",
    "type de sonde lambda",
    "type d'\202mulation",
    "ouverture maximale actionneur",
    "ouverture minimale actionneur",
    "fonction cut-off",
    "condition de conduite",
    "\202ffacement de la m\202moire",
};
// Rows line up with txt_vettura_voci by index: row 0 is the ignition type and row 10 the driving
// condition, while name 11, memory erasure, has no row. Slots left out are null pointers. Rows 1,
// 7 and 8 (changeover rpm and the two actuator openings) hold none, and row 6 lists three options,
// so [6][3] to [6][5] are null. A row with a seventh entry would not compile.
const char* const txt_vettura_opzioni[11][6] = {
    {"4 cylindres", "5 cylindres", "6 cylindres", "8 cylindres", "double bobine",
     "une bobine par cylindre"},
    {},
    {"d\202c\202l\202ration", "acc\202l\202ration"},
    {"capteur indicateur VESKA", "capteur indicateurnon VESKA", "0-90 OHM", "r\202serve"},
    {"0-5 V lin\202aire", "5-0 V lin\202aire", "interrupteur 0-12 V", "interrupteur 12-0 V",
     "monopoint bosch", "sans TPS"},
    {"0-1 V", "0-5 V +", "0-5 V -", "5-0 V +", "5-0 V -", "0.8-1.6 V"},
    {"standard (onde carr\202e)", "monobosch (masse)", "sonde froide (circuit ouvert)"},
    {},
    {},
    {"deconnect\202e", "connect\202e"},
    {"normale", "\202conomie"},
};
const char txt_giri_cutoff[] = "tours minimum pour cut-off";
const char txt_posizione_cutoff[] = "position actionneur pendant cut-off";
// txt_valore_da and txt_valore_a_240 go on either side of a minimum, and the next pair on either
// side of a maximum. A minimum of 50 reads "intoduire une valeur [50 - 240]".
const char txt_valore_da[] = "intoduire une valeur [";
const char txt_valore_a_240[] = " - 240]";
const char txt_valore_20_a[] = "intoduire une valeur [20 - ";
const char txt_valore_chiusa[] = "]";
// It holds the same text the two pairs give when joined with 20 and 240.
const char txt_valore_20_240[] = "intoduire une valeur [20 - 240]";
const char txt_premi_cancella[] = "appuyer <ENTER> pour \202ffacer";

// File management.
const char* const txt_menu_file[2] = {
    "1. sauvegarder la configuration sur file",
    "2. charger la configuration sur file",
};
const char txt_nome_file[] = "introduire le nom du file: ";
const char txt_sovrascrivi[] = "le file existe deja, voulez-vous ecrire: [S/N]";
const char txt_accesso_negato[] = "impossible d'acceder au file, acces refuse";
const char txt_cancella_file[] = "es tu sur de vouloir \202ffacer le file [Y/N]";
const char txt_cancella_impossibile[] = "\202ffacement du file impossible";

// Restore points.
const char txt_punto_lettura[] = "point de restauration: lecture de la centrale ...";
const char txt_punto_negato[] = "point de restauration non \202crit, centrale inchang\202e";
// The option name is kept exactly as it is typed on the command line, here and in the Italian
// edition.
const char txt_punto_senza[] = "lancer avec --no-restore-points pour continuer sans";

// Regulation screens.
const char txt_reg_off[] = "deconnect\202e";
const char txt_reg_msec[] = " msec";
const char txt_ins_volt_05[] = "intoduire une valeur [> 0.5 V]";
const char txt_ins_offset[] = "intoduire une valeur [-100 - +100]";
const char txt_ins_0_10[] = "intoduire une valeur [0 - 10]";
const char txt_apertura_max_default[] = "ouverture max de l'actionneur au-dessus du d\202fault";
const char txt_apertura_min_default[] = "ouverture min de l'actionneur au-dessous du d\202fault";
const char txt_passi_primo_magro[] = "pas d'enrichissement \205 la premi\212re condition pauvre";

// This title and the next three screen titles are repeated word for word as the first four items
// of txt_conf_software, so rewording one without the other makes the menu and the screen disagree.
const char txt_titolo_minimo[] = "configuration moment au ralenti";
const char txt_min_sonda[] = "r\202f\202rence sonde lambda, au ralenti";
const char txt_min_arricchimento[] = "temps entre deux pas d'enrichissement, au ralenti";
const char txt_min_smagrimento[] = "temps entre deux pas d'appauvrissement, au ralenti";
const char txt_min_posizione[] = "valeur initiale de la position de ralenti (d\202fault +/-)";
const char txt_min_tps_fisso[] = "valeur fixe du TPS au ralenti";
const char txt_min_isteresi_tps[] = "hyst\202r\202sis de la valeur TPS de ralenti";
const char txt_min_isteresi_bosch[] = "hyst\202r\202sis du monopoint bosch";
const char txt_ins_msec_40_120[] = "intoduire une valeur [40 - 120 msec]";
const char txt_ins_volt_0_05[] = "intoduire une valeur [0 - 0.5 V]";
const char txt_ins_volt_0_25[] = "intoduire une valeur [0 - 2.5 V]";

const char txt_titolo_fuori_minimo[] = "configuration croisiere";
const char txt_fm_sonda[] = "valeur sonde lambda en croisiere";
const char txt_fm_arricchimento[] = "temps entre deux pas d'enrichissement, en croisiere";
const char txt_fm_smagrimento[] = "temps entre deux pas d'appauvrissement, en croisiere";
const char txt_fm_posizione[] = "valeur initiale de la position hors ralenti (d\202fault +/-)";
const char txt_ins_msec_20_120[] = "intoduire une valeur [20 - 120 msec]";

const char txt_titolo_sbananata[] = "configuration piussance maximale";
const char txt_sb_sonda[] = "r\202f\202rence sonde lambda, \205 puissance maximale";
const char txt_sb_tps[] = "valeur TPS pour la condition de puissance maximale";
const char txt_sb_giri[] = "tours pour la condition de puissance maximale";
const char txt_sb_anello_aperto[] = "position de l'actionneur en boucle ouverte";

const char txt_titolo_altre[] = "autre configuration";
const char txt_al_apertura[] = "pas d'ouverture avec TPS juste hors ralenti";
const char txt_al_economia[] = "pas sous le d\202fault avec TPS juste hors ralenti (\202conomie)";
const char txt_al_sonda_fredda[] =
    "position de l'actionneur avec sonde lambda froide (d\202fault +/-)";

// Software setup and password.
const char* const txt_conf_software[5] = {
    "configuration moment au ralenti",  "configuration croisiere",
    "configuration piussance maximale", "autre configuration",
    "changer le mot de passe",
};
// Here it matches txt_menu_gen[4] exactly, unlike the Italian edition, where the two differ.
const char txt_menu_software[] = "configuration du software";
const char txt_inserisci_password[] = "introduire le mot de pass";
const char txt_password_attuale[] = "introduire le mot de passe actuel";
const char txt_nuova_password[] = "introduire le nouveau mot de passe";
const char txt_conferma_password[] = "confirmer le nouveau mot de passe";
const char txt_password_errata[] = "erreur: mot de passe non correct";
const char txt_password_negata[] = "erreur: impossible de changer le mot de passe";
