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

// Setup screens (shared by the vehicle setup and the regulation screens).
extern const char txt_aiuto_settaggi[];     // "<ESC> = exit   <ENTER> = option modify   "
extern const char txt_aiuto_o[];            // " or " (between the two arrows)
extern const char txt_aiuto_cambia[];       // " = option change"
extern const char txt_inserisci_valore[];   // "INSERT A VALUE"
extern const char txt_unita_giri_settaggi[];  // " RPM" after an rpm value of a setup screen

// Vehicle setup.
extern const char* const txt_vettura_voci[12];       // the twelve setting names
extern const char* const txt_vettura_opzioni[11][6]; // options of settings 0 to 10 by index;
                                                     // nullptr past a setting's last option
extern const char txt_giri_cutoff[];        // "MIN RPM VALUE FOR CUT-OFF"
extern const char txt_posizione_cutoff[];   // "ACTUATOR POSITION DURING CUT-OFF"
extern const char txt_valore_da[];          // "INSERT A VALUE [" (then the minimum)
extern const char txt_valore_a_240[];       // " - 240]"
extern const char txt_valore_20_a[];        // "INSERT A VALUE [20 - " (then the maximum)
extern const char txt_valore_chiusa[];      // "]"
extern const char txt_valore_20_240[];      // "INSERT A VALUE [20 - 240]"
extern const char txt_premi_cancella[];     // "PUSH <ENTER> TO ERASE"

// File management.
extern const char* const txt_menu_file[2];  // "1. SAVE CONFIGURATION TO FILE", "2. LOAD ..."
extern const char txt_file_aiuto[];         // "<ESC> = exit   <ENTER> = option modify   "
extern const char txt_file_oppure[];        // " or "
extern const char txt_file_cambio[];        // " = option change"
extern const char txt_nome_file[];          // "INSERT FILE NAME: "
extern const char txt_sovrascrivi[];        // "THE FILE IS OLREADY EXISTING, OVERWRITE?: [S/N]"
extern const char txt_accesso_negato[];     // "FILE ACCESS DENIED"
extern const char txt_cancella_file[];      // "DO YOU WANT TO ERASE THE FILE? [Y/N]"
extern const char txt_cancella_impossibile[];  // "FILE ERASION IMPOSSIBLE"
