// The system's globals put back as a fresh run finds them, one reset per module, so that each test
// starts as a new process would. A global added to a module is reset in its module's function
// here (the serial driver's statics have their own reset, in the driver). Inline, so that a test
// binary built from a few modules only uses the resets of those it has; the workshop's, in
// system_state.cpp, come with ResetSystem.
#pragma once

#include <cstring>

#include "comuni/headers/comuni.h"
#include "library/seriale_test.h"
#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/farheap.h"
#include "platform/files.h"

// library/seriale.cpp: the serial driver's statics, buffers released.
inline void ResetDriver() { seriale_test_reset(); }

// comuni/link.cpp: the last exchange's bytes and counts, the hardware version, keys and time-out
// screen as they start.
inline void ResetLink()
{
    recived_byte = 0;
    recived_byte_l = 0;
    num_timeout = 0;
    pressed = 0;
    hw_ver = 0;
    codice_unita = 0;
    TrattieniTasti(0);
    TimeOutSuTesto(0);
    TimeOutMuto(0);
    LinkDimentica();
}

// comuni/ripristino.cpp: restore points off, so that a test sees a load, a reset or an erase
// with the frames they always had; the tests of the restore points switch them on.
inline void ResetRestorePoints() { punti_ripristino = 0; }

// comuni/file_parametri.cpp: the names of the file to save or load.
inline void ResetParameterFiles()
{
    memset(nome, 0, sizeof nome);
    memset(file_name, 0, sizeof file_name);
}

// comuni/browser.cpp: the names found and the page shown.
inline void ResetBrowser()
{
    memset(file_buffer, 0, sizeof file_buffer);
    num_file = 0;
    memset(directory, 0, sizeof directory);
    cont_pagine = 0;
    view_num = 0;
    max_col = 0;
}

// ovi27/main.cpp: the types read from the unit at start-up.
inline void ResetStartUpTypes()
{
    tipo_tps = 0;
    tipo_accensione = 0;
    isteresi_bosch = 0;
}

// ovi27/menu.cpp: the menus' and the entry's buffers.
inline void ResetMenus()
{
    memset(dato, 0, sizeof dato);
    memset(buffer_stringhe, 0, sizeof buffer_stringhe);
    cont = 0;
}

// ovi27/settaggi.cpp: the setting shown.
inline void ResetSettings() { cont_settaggio = 0; }

// ovi27/visualizza.cpp: the live data's last drawn levels.
inline void ResetLiveData()
{
    pseudo_default = 0;
    lambda_square_old = 0;
    tps_square_old = 0;
    barra_giri_old = 0;
}

// ovi27/software.cpp: the password state as before the password file is read, with the text
// file's injected faults cleared.
inline void ResetPasswordState()
{
    memset(lippa, 0, sizeof lippa);
    memset(new_pas, 0, sizeof new_pas);
    pas_lun = 0;
    cippa_ok = 0;
    text_file_fault(TEXT_FAULT_NONE, 0);
}

// comuni/programmazione.cpp: no programming-mode bracket open, the writes going to the job log
// (the file transfers turn that off for their own).
inline void ResetProgramming() { ProgrammazioneDimentica(); }

// The workshop's records, in system_state.cpp (their headers bring the type of a regulation
// setting's row, whose name the regulation tests' fixture has too):
// workshop/giornale.cpp: the job log closed, and what it knew of the unit and the edit forgotten.
void ResetJobLog();
// workshop/registrazione.cpp: no visit recorded, no file of the last one (the recordings' folder
// is the headless backend's: none, until a test names one).
void ResetRecorder();
// workshop/sessione.cpp: no edition named, no unit connected.
void ResetSession();

// Every module's reset, and the far heap's injected failure cleared.
inline void ResetSystem()
{
    ResetDriver();
    ResetLink();
    ResetRestorePoints();
    ResetParameterFiles();
    ResetBrowser();
    ResetStartUpTypes();
    ResetMenus();
    ResetSettings();
    ResetLiveData();
    ResetPasswordState();
    ResetProgramming();
    ResetJobLog();
    ResetRecorder();
    ResetSession();
    farheap_fail_after(-1);
}
