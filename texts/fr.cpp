// French edition texts. Accented letters are code page 437: \202 e acute, \212 e grave,
// \210 e circumflex, \205 a grave.
#include "texts/texts.h"

const char txt_connessione[] = "connexion avec la centrale, attendre ....";
const char txt_connessione_impossibile[] = "Impossible de se connecter.....\n";
const char txt_grafica_impossibile[] = "impossible de commencer la modalite grafique";
const char txt_premi_tasto[] = "Appuyer sur un bouton pour continuer";
const char txt_titolo[] = "ovi 27 autor\202glant";
const char* const txt_menu_gen[5] = {
    "visualisation des donn\202es", "menu configuration de la voiture", "gestion des files",
    "retour aux param\212tres initiels", "configuration du software",
};
const char txt_uscita[] = "Q. sortie";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
const char txt_sw_ver[] = "    SW V. 2.01";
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
const char txt_unita_giri[] = " T/MN";
const char txt_volt[] = " V";

// Setup screens (shared).
const char txt_aiuto_settaggi[] = "<ESC> = sortie   <ENTER> = modifie option   ";
const char txt_aiuto_o[] = " o ";
const char txt_aiuto_cambia[] = " = change option";
const char txt_inserisci_valore[] = "intoduire une valeur";
const char txt_unita_giri_settaggi[] = " RPM";

// Vehicle setup.
const char* const txt_vettura_voci[12] = {
    "type d'allumage (cylindres)", "valeur tours de passage", "type de passage essence-gaz",
    "type de capteur de niveau", "type de TPS", "type de sonde lambda", "type d'\202mulation",
    "ouverture maximale actionneur", "ouverture minimale actionneur", "fonction cut-off",
    "condition de conduite", "\202ffacement de la m\202moire",
};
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
const char txt_valore_da[] = "intoduire une valeur [";
const char txt_valore_a_240[] = " - 240]";
const char txt_valore_20_a[] = "intoduire une valeur [20 - ";
const char txt_valore_chiusa[] = "]";
const char txt_valore_20_240[] = "intoduire une valeur [20 - 240]";
const char txt_premi_cancella[] = "appuyer <ENTER> pour \202ffacer";

// File management.
const char* const txt_menu_file[2] = {
    "1. sauvegarder la configuration sur file", "2. charger la configuration sur file",
};
const char txt_file_aiuto[] = "<ESC> = sortie   <ENTER> = modifie option   ";
const char txt_file_oppure[] = " o ";
const char txt_file_cambio[] = " = change option";
const char txt_nome_file[] = "introduire le nom du file: ";
const char txt_sovrascrivi[] = "le file existe deja, voulez-vous ecrire: [S/N]";
const char txt_accesso_negato[] = "impossible d'acceder au file, acces refuse";
const char txt_cancella_file[] = "es tu sur de vouloir \202ffacer le file [Y/N]";
const char txt_cancella_impossibile[] = "\202ffacement du file impossible";
