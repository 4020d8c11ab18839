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

// File management.
const char* const txt_menu_file[2] = {
    "1. SALVA CONFIGURAZIONE SU FILE", "2. CARICA CONFIGURAZIONE DA FILE",
};
const char txt_file_aiuto[] = "<ESC> = uscita   <ENTER> = modifica opzione   ";
const char txt_file_oppure[] = " o ";
const char txt_file_cambio[] = " = cambia opzione";
const char txt_nome_file[] = "INSERISCI IL NOME DEL FILE: ";
const char txt_sovrascrivi[] = "IL FILE ESISTE GIA', SOVRASCRIVERE?: [S/N]";
const char txt_accesso_negato[] = "IMPOSSIBILE ACCEDERE AL FILE, ACCESSO NEGATO";
const char txt_cancella_file[] = "SEI SICURO DI VOLERE CANCELLARE IL FILE [Y/N]";
const char txt_cancella_impossibile[] = "IMPOSSIBILE CANCELLARE IL FILE";
