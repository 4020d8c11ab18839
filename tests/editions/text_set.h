// Every text of the edition's text set by its name, for the tests that look at all of them: each
// as one entry, the lists (menu items, setting names, options) one entry per item.
#pragma once

#include <string>
#include <vector>

#include "texts/texts.h"

// Pairs a text's name with the edition's string. The key script matches drawn texts against testo,
// and several entries may share one string (each of their names is then recorded, joined by "|"),
// while nome is what the test excludes or matches by prefix, as "txt_menu_gen[".
struct TestoEdizione {
    // Plain texts keep their identifier; list items carry their index, e.g. option 2 of setting 3
    // becomes "txt_vettura_opzioni[3][2]".
    std::string nome;
    // Points at the edition's own string; drawn text is matched by equality, or as a substring
    // when only checking that a text was drawn.
    const char* testo;
};

// Builds a fresh vector on each call: the single texts first, in the order below, then the list
// items appended by lista, so the order is the same from one call to the next.
inline std::vector<TestoEdizione> TestiEdizione()
{
    // Entries here include the fatal start-up and memory messages, which the key script skips when
    // checking that every text was drawn.
    std::vector<TestoEdizione> t = {
        {"txt_connessione", txt_connessione},
        {"txt_connessione_impossibile", txt_connessione_impossibile},
        {"txt_grafica_impossibile", txt_grafica_impossibile},
        {"txt_premi_tasto", txt_premi_tasto},
        {"txt_titolo", txt_titolo},
        {"txt_uscita", txt_uscita},
        {"txt_hw_ver", txt_hw_ver},
        {"txt_hw_ver_dec", txt_hw_ver_dec},
        {"txt_sw_ver", txt_sw_ver},
        {"txt_domanda_reset", txt_domanda_reset},
        {"txt_memoria", txt_memoria},
        {"txt_esc_uscita", txt_esc_uscita},
        {"txt_attuatore", txt_attuatore},
        {"txt_default", txt_default},
        {"txt_sonda", txt_sonda},
        {"txt_tps", txt_tps},
        {"txt_giri", txt_giri},
        {"txt_cambio", txt_cambio},
        {"txt_unita_giri", txt_unita_giri},
        {"txt_volt", txt_volt},
        {"txt_aiuto_settaggi", txt_aiuto_settaggi},
        {"txt_aiuto_o", txt_aiuto_o},
        {"txt_aiuto_cambia", txt_aiuto_cambia},
        {"txt_inserisci_valore", txt_inserisci_valore},
        {"txt_unita_giri_settaggi", txt_unita_giri_settaggi},
        {"txt_giri_cutoff", txt_giri_cutoff},
        {"txt_posizione_cutoff", txt_posizione_cutoff},
        {"txt_valore_da", txt_valore_da},
        {"txt_valore_a_240", txt_valore_a_240},
        {"txt_valore_20_a", txt_valore_20_a},
        {"txt_valore_chiusa", txt_valore_chiusa},
        {"txt_valore_20_240", txt_valore_20_240},
        {"txt_premi_cancella", txt_premi_cancella},
        {"txt_nome_file", txt_nome_file},
        {"txt_sovrascrivi", txt_sovrascrivi},
        {"txt_accesso_negato", txt_accesso_negato},
        {"txt_cancella_file", txt_cancella_file},
        {"txt_cancella_impossibile", txt_cancella_impossibile},
        {"txt_reg_off", txt_reg_off},
        {"txt_reg_msec", txt_reg_msec},
        {"txt_ins_volt_05", txt_ins_volt_05},
        {"txt_ins_offset", txt_ins_offset},
        {"txt_ins_0_10", txt_ins_0_10},
        {"txt_apertura_max_default", txt_apertura_max_default},
        {"txt_apertura_min_default", txt_apertura_min_default},
        {"txt_passi_primo_magro", txt_passi_primo_magro},
        {"txt_titolo_minimo", txt_titolo_minimo},
        {"txt_min_sonda", txt_min_sonda},
        {"txt_min_arricchimento", txt_min_arricchimento},
        {"txt_min_smagrimento", txt_min_smagrimento},
        {"txt_min_posizione", txt_min_posizione},
        {"txt_min_tps_fisso", txt_min_tps_fisso},
        {"txt_min_isteresi_tps", txt_min_isteresi_tps},
        {"txt_min_isteresi_bosch", txt_min_isteresi_bosch},
        {"txt_ins_msec_40_120", txt_ins_msec_40_120},
        {"txt_ins_volt_0_05", txt_ins_volt_0_05},
        {"txt_ins_volt_0_25", txt_ins_volt_0_25},
        {"txt_titolo_fuori_minimo", txt_titolo_fuori_minimo},
        {"txt_fm_sonda", txt_fm_sonda},
        {"txt_fm_arricchimento", txt_fm_arricchimento},
        {"txt_fm_smagrimento", txt_fm_smagrimento},
        {"txt_fm_posizione", txt_fm_posizione},
        {"txt_ins_msec_20_120", txt_ins_msec_20_120},
        {"txt_titolo_sbananata", txt_titolo_sbananata},
        {"txt_sb_sonda", txt_sb_sonda},
        {"txt_sb_tps", txt_sb_tps},
        {"txt_sb_giri", txt_sb_giri},
        {"txt_sb_anello_aperto", txt_sb_anello_aperto},
        {"txt_titolo_altre", txt_titolo_altre},
        {"txt_al_apertura", txt_al_apertura},
        {"txt_al_economia", txt_al_economia},
        {"txt_al_sonda_fredda", txt_al_sonda_fredda},
        {"txt_menu_software", txt_menu_software},
        {"txt_inserisci_password", txt_inserisci_password},
        {"txt_password_attuale", txt_password_attuale},
        {"txt_nuova_password", txt_nuova_password},
        {"txt_conferma_password", txt_conferma_password},
        {"txt_password_errata", txt_password_errata},
        {"txt_password_negata", txt_password_negata},
    };
    // Appends up to n items of a list, skipping null entries; skipped slots keep their gap in the
    // names, so a null item 3 gives [0], [1], [2], [4].
    auto lista = [&t](const char* nome, const char* const* testi, int n) {
        for (int i = 0; i < n; i++)
            if (testi[i])
                t.push_back({std::string(nome) + "[" + std::to_string(i) + "]", testi[i]});
    };
    // The counts passed here fix how many slots of each list are read.
    lista("txt_menu_gen", txt_menu_gen, 5);
    lista("txt_vettura_voci", txt_vettura_voci, 12);
    // One list per vehicle setting with options, six slots each; the temporary name string lives
    // until lista returns, and lista copies it into each entry's std::string.
    for (int s = 0; s < 11; s++)
        lista(("txt_vettura_opzioni[" + std::to_string(s) + "]").c_str(), txt_vettura_opzioni[s],
              6);
    lista("txt_menu_file", txt_menu_file, 2);
    lista("txt_conf_software", txt_conf_software, 5);
    // Returned by value; callers hold their own copy, and its testo pointers still refer to the
    // edition's strings.
    return t;
}
