// English edition texts.
#include "texts/texts.h"

const char txt_connessione[] = "CONNECTING TO CONTROL UNIT, WAIT PLEASE ....";
const char txt_connessione_impossibile[] = "Connetion Impossible .....\n";
const char txt_grafica_impossibile[] = "GRAFIC MODE NOT POSSIBLE";
const char txt_premi_tasto[] = "Press any key to continue";
const char txt_titolo[] = "OVI 27 SELF-TUNING SYSTEM";
const char* const txt_menu_gen[5] = {
    "PARAMETERS DISPLAY", "VEHICLE SETUP MENU", "FILE MANAGEMENT",
    "STANDARD PARAMETERS SETTING", "SOFTWARE CONFIGURATION",
};
const char txt_uscita[] = "Q. EXIT";
const char txt_hw_ver[] = "HW V. ";
const char txt_hw_ver_dec[] = ".00";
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
const char txt_unita_giri[] = " RPM";
const char txt_volt[] = " V";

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
