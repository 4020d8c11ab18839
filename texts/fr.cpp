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
