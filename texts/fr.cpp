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

// Software setup and password.
const char* const txt_conf_software[5] = {
    "configuration moment au ralenti", "configuration croisiere",
    "configuration piussance maximale", "autre configuration", "changer le mot de passe",
};
const char txt_menu_software[] = "configuration du software";
const char txt_inserisci_password[] = "introduire le mot de pass";
const char txt_password_attuale[] = "introduire le mot de passe actuel";
const char txt_nuova_password[] = "introduire le nouveau mot de passe";
const char txt_conferma_password[] = "confirmer le nouveau mot de passe";
const char txt_password_errata[] = "erreur: mot de passe non correct";
const char txt_password_negata[] = "erreur: impossible de changer le mot de passe";
