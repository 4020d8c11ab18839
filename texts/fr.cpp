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

// Regulation screens.
const char txt_reg_off[] = "deconnect\202e";
const char txt_reg_msec[] = " msec";
const char txt_ins_volt_05[] = "intoduire une valeur [> 0.5 V]";
const char txt_ins_offset[] = "intoduire une valeur [-100 - +100]";
const char txt_ins_0_10[] = "intoduire une valeur [0 - 10]";
const char txt_apertura_max_default[] = "ouverture max de l'actionneur au-dessus du d\202fault";
const char txt_apertura_min_default[] = "ouverture min de l'actionneur au-dessous du d\202fault";
const char txt_passi_primo_magro[] = "pas d'enrichissement \205 la premi\212re condition pauvre";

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
const char txt_ins_20_240_reg[] = "intoduire une valeur [20 - 240]";

const char txt_titolo_altre[] = "autre configuration";
const char txt_al_apertura[] = "pas d'ouverture avec TPS juste hors ralenti";
const char txt_al_economia[] = "pas sous le d\202fault avec TPS juste hors ralenti (economie)";
const char txt_al_sonda_fredda[] = "position de l'actionneur avec sonde lambda froide (d\202fault +/-)";
