// Italian edition texts.
#include "texts/texts.h"

const char txt_connessione[] = "CONNESSIONE CON LA CENTRALINA, ATTENDERE ....";
const char txt_connessione_impossibile[] = "Impossibile connettersi.....\n";
const char txt_grafica_impossibile[] = "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA";
const char txt_premi_tasto[] = "Premere un tasto per continuare";
const char txt_titolo[] = "SISTEMA AUTOREGISTRANTE OVI 27";
const char* const txt_menu_gen[5] = {
    "VISUALIZZAZIONE PARAMETRI", "MENU DI CONFIGURAZIONE VETTURA", "GESTIONE FILE",
    "SETTAGGIO PARAMETRI INIZIALI", "CONFIGURAZIONE SOFTWARE",
};
const char txt_uscita[] = "Q. USCITA";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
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
const char txt_unita_giri[] = " RPM";
const char txt_volt[] = " V";

// Software setup and password.
const char* const txt_conf_software[5] = {
    "CONFIGURAZIONE MINIMO", "CONFIGURAZIONE CROCIERA", "CONFIGURAZIONE MASSIMA POTENZA",
    "ALTRE CONFIGURAZIONI", "CAMBIA PASSWORD",
};
const char txt_menu_software[] = "MENU DI CONFIGURAZIONE SOFTWARE";
const char txt_inserisci_password[] = "INSERISCI LA PASSWORD";
const char txt_password_attuale[] = "INSERISCI LA PASSWORD ATTUALE";
const char txt_nuova_password[] = "INSERISCI LA NUOVA PASSWORD";
const char txt_conferma_password[] = "CONFERMA LA NUOVA PASSWORD";
const char txt_password_errata[] = "ERRORE: PASSWORD NON CORRETTTA";
const char txt_password_negata[] = "ERRORE: IMPOSSIBILE CAMBIARE PASSWORD";
