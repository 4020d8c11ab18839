// The edition's text set: every text the main module shows. Each edition (en.cpp, it.cpp,
// fr.cpp) defines all of them; the executable links exactly one. Texts are code page 437.
#pragma once

// Start-up and main menu.
extern const char txt_connessione[];              // "CONNECTING TO CONTROL UNIT, WAIT PLEASE ...."
extern const char txt_connessione_impossibile[];  // "Connetion Impossible .....\n"
extern const char txt_grafica_impossibile[];      // "GRAFIC MODE NOT POSSIBLE"
extern const char txt_premi_tasto[];              // "Press any key to continue"
extern const char txt_titolo[];                   // "OVI 27 SELF-TUNING SYSTEM"
extern const char* const txt_menu_gen[5];         // the five main-menu items
extern const char txt_uscita[];                   // "Q. EXIT"
extern const char txt_hw_ver[];                   // "HW V. "
extern const char txt_edizione[];                 // "en", "it" or "fr"
extern const char txt_hw_ver_dec[];               // ".00"
extern const char txt_sw_ver[];                   // "    SW V. 2.01"
extern const char txt_domanda_reset[];            // "ARE YOU SURE TO RESET THE PARAMETERS ? [Y/N]"

// Screen saving.
extern const char txt_memoria[];  // "Error: Out of Memory"

// Menus and value entry.
extern const char txt_esc_uscita[];  // "PRESS <ESC> TO EXIT"

// Live data.
extern const char txt_attuatore[];   // "ACTUATOR"
extern const char txt_default[];     // "DEFAULT"
extern const char txt_sonda[];       // "OXIGEN SENSOR"
extern const char txt_tps[];         // "TPS"
extern const char txt_giri[];        // "RPM"
extern const char txt_cambio[];      // "CHANGEOVER"
extern const char txt_unita_giri[];  // " RPM" on the live-data screen
extern const char txt_volt[];        // " V"

// Setup screens (shared by the vehicle setup and the regulation screens).
extern const char txt_aiuto_settaggi[];       // "<ESC> = exit   <ENTER> = option modify   "
extern const char txt_aiuto_o[];              // " or " (between the two arrows)
extern const char txt_aiuto_cambia[];         // " = option change"
extern const char txt_inserisci_valore[];     // "INSERT A VALUE"
extern const char txt_unita_giri_settaggi[];  // " RPM" after an rpm value of a setup screen

// Vehicle setup.
extern const char* const txt_vettura_voci[12];        // the twelve setting names
extern const char* const txt_vettura_opzioni[11][6];  // options of settings 0 to 10 by index;
                                                      // nullptr past a setting's last option
extern const char txt_giri_cutoff[];                  // "MIN RPM VALUE FOR CUT-OFF"
extern const char txt_posizione_cutoff[];             // "ACTUATOR POSITION DURING CUT-OFF"
extern const char txt_valore_da[];                    // "INSERT A VALUE [" (then the minimum)
extern const char txt_valore_a_240[];                 // " - 240]"
extern const char txt_valore_20_a[];                  // "INSERT A VALUE [20 - " (then the maximum)
extern const char txt_valore_chiusa[];                // "]"
extern const char txt_valore_20_240[];                // "INSERT A VALUE [20 - 240]"
extern const char txt_premi_cancella[];               // "PUSH <ENTER> TO ERASE"

// File management.
extern const char* const txt_menu_file[2];     // "1. SAVE CONFIGURATION TO FILE", "2. LOAD ..."
extern const char txt_nome_file[];             // "INSERT FILE NAME: "
extern const char txt_sovrascrivi[];           // "THE FILE IS OLREADY EXISTING, OVERWRITE?: [S/N]"
extern const char txt_accesso_negato[];        // "FILE ACCESS DENIED"
extern const char txt_cancella_file[];         // "DO YOU WANT TO ERASE THE FILE? [Y/N]"
extern const char txt_cancella_impossibile[];  // "FILE ERASION IMPOSSIBLE"

// Restore points: the window over the screen while the unit is read, and the refusal.
extern const char txt_punto_lettura[];  // "RESTORE POINT: READING THE CONTROL UNIT ..."
extern const char txt_punto_negato[];   // "RESTORE POINT NOT WRITTEN, NOTHING SENT TO THE UNIT"
extern const char txt_punto_senza[];    // "START WITH --no-restore-points TO GO ON WITHOUT"

// Regulation screens (idle, cruising, W.O.T., other configuration): shared texts.
extern const char txt_reg_off[];               // "OFF" shown for a function that is off
extern const char txt_reg_msec[];              // " msec"
extern const char txt_ins_volt_05[];           // "INSERT A VALUE [> 0.5 V]"
extern const char txt_ins_offset[];            // "INSERT A VALUE [-100 - +100]"
extern const char txt_ins_0_10[];              // "INSERT A VALUE [0 - 10]"
extern const char txt_apertura_max_default[];  // "MAX ACTUATOR OPENING BEYOND THE DEFAULT VALUE"
extern const char txt_apertura_min_default[];  // "MIN ACTUATOR OPENING UNDER THE DEFAULT VALUE"
extern const char txt_passi_primo_magro[];     // "ENRICHING STEPS AT FIRST LEAN CONDITION"

// Idle setup.
extern const char txt_titolo_minimo[];       // "IDLE SETUP"
extern const char txt_min_sonda[];           // "OXIGEN SENSOR REFERENCE, AT IDLE"
extern const char txt_min_arricchimento[];   // "TIME BETWEEN TWO ENRICHING STEPS, AT IDLE"
extern const char txt_min_smagrimento[];     // "TIME BETWEEN TWO LEANING STEPS, AT IDLE"
extern const char txt_min_posizione[];       // "STARTING VALUE FOR IDLE POSITION (DEFAULT +/-)"
extern const char txt_min_tps_fisso[];       // "FIXED TPS VALUE AT IDLE"
extern const char txt_min_isteresi_tps[];    // "HYSTERESIS FOR TPS IDLE VALUE"
extern const char txt_min_isteresi_bosch[];  // "HYSTERESIS FOR BOSCH SINGLE POINT"
extern const char txt_ins_msec_40_120[];     // "INSERT A VALUE [40 - 120 msec]"
extern const char txt_ins_volt_0_05[];       // "INSERT A VALUE [0 - 0.5 V]"
extern const char txt_ins_volt_0_25[];       // "INSERT A VALUE [0 - 2.5 V]"

// Cruising setup.
extern const char txt_titolo_fuori_minimo[];  // "CRUISING SETUP"
extern const char txt_fm_sonda[];             // "OXIGEN SENSOR VALUE AT CRUISE"
extern const char txt_fm_arricchimento[];     // "TIME BETWEEN TWO ENRICHING STEPS, AT CRUISE"
extern const char txt_fm_smagrimento[];       // "TIME BETWEEN TWO LEANING STEPS, AT CRUISE"
extern const char txt_fm_posizione[];         // "OUT-OF-IDLE POSITION STARTING VALUE (DEFAULT +/-)"
extern const char txt_ins_msec_20_120[];      // "INSERT A VALUE [20 - 120 msec]"

// W.O.T. setup.
extern const char txt_titolo_sbananata[];  // "W.O.T. SETUP"
extern const char txt_sb_sonda[];          // "OXIGEN SENSOR REFERENCE, AT W.O.T."
extern const char txt_sb_tps[];            // "TPS VALUE FOR W.O.T. CONDITION"
extern const char txt_sb_giri[];           // "RPM VALUE FOR W.O.T. CONDITION"
extern const char txt_sb_anello_aperto[];  // "ACTUATOR POSITION DURING OPEN LOOP CONDITION"

// Other configuration.
extern const char txt_titolo_altre[];  // "OTHER CONFIGURATION"
extern const char txt_al_apertura[];   // "OPENING STEPS AT TPS JUST-OUT-OF-IDLE CONDITION"
extern const char
    txt_al_economia[];  // "UNDER-DEFAULT STEPS AT TPS JUST OUT-OF-IDLE CONDITION (ECONOMY)"
extern const char
    txt_al_sonda_fredda[];  // "ACTUATOR POSITION DURING COLD-O2 SENSOR CONDITION (DEFAULT +/-)"

// Software setup and password.
extern const char* const txt_conf_software[5];  // "IDLE SETUP" ... "PASSWORD MODIFY"
extern const char txt_menu_software[];          // "SOFTWARE SETUP MENU"
extern const char txt_inserisci_password[];     // "INSERT THE PASSWORD"
extern const char txt_password_attuale[];       // "PASSWORD"
extern const char txt_nuova_password[];         // "NEW PASSWORD"
extern const char txt_conferma_password[];      // "CONFIRM NEW PASSWORD"
extern const char txt_password_errata[];        // "ERROR: INCORRECT PASSWORD"
extern const char txt_password_negata[];        // "ERROR: PASSWORD MODIFY DENIED"
