// The edition's text set: every text the main module shows. Each edition (en.cpp, it.cpp,
// fr.cpp) defines all of them; the executable links exactly one. Texts are code page 437.
#pragma once

// Start-up and main menu.
extern const char txt_connessione[];        // "CONNECTING TO CONTROL UNIT, WAIT PLEASE ...."
extern const char txt_connessione_impossibile[];  // "Connetion Impossible .....\n"
extern const char txt_grafica_impossibile[];  // "GRAFIC MODE NOT POSSIBLE"
extern const char txt_premi_tasto[];        // "Press any key to continue"
extern const char txt_titolo[];             // "OVI 27 SELF-TUNING SYSTEM"
extern const char* const txt_menu_gen[5];   // the five main-menu items
extern const char txt_uscita[];             // "Q. EXIT"
extern const char txt_hw_ver[];             // "HW V. "
extern const char txt_hw_ver_dec[];         // ".00"
extern const char txt_sw_ver[];             // "    SW V. 2.01"
extern const char txt_domanda_reset[];      // "ARE YOU SURE TO RESET THE PARAMETERS ? [Y/N]"

// Screen saving.
extern const char txt_memoria[];            // "Error: Out of Memory"

// Menus and value entry.
extern const char txt_esc_uscita[];         // "PRESS <ESC> TO EXIT"

// Live data.
extern const char txt_attuatore[];          // "ACTUATOR"
extern const char txt_default[];            // "DEFAULT"
extern const char txt_sonda[];              // "OXIGEN SENSOR"
extern const char txt_tps[];                // "TPS"
extern const char txt_giri[];               // "RPM"
extern const char txt_cambio[];             // "CHANGEOVER"
extern const char txt_unita_giri[];         // " RPM" on the live-data screen
extern const char txt_volt[];               // " V"

// Software setup and password.
extern const char* const txt_conf_software[5];  // "IDLE SETUP" ... "PASSWORD MODIFY"
extern const char txt_menu_software[];      // "SOFTWARE SETUP MENU"
extern const char txt_inserisci_password[];  // "INSERT THE PASSWORD"
extern const char txt_password_attuale[];   // "PASSWORD"
extern const char txt_nuova_password[];     // "NEW PASSWORD"
extern const char txt_conferma_password[];  // "CONFIRM NEW PASSWORD"
extern const char txt_password_errata[];    // "ERROR: INCORRECT PASSWORD"
extern const char txt_password_negata[];    // "ERROR: PASSWORD MODIFY DENIED"
