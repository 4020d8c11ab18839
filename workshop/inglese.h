// The English edition's names of the setup screens' settings and options, whichever edition runs:
// the job log names what was changed as the English edition shows it.
#pragma once

#include <cstdint>

// The English name of a setting whose name in the running edition is `nome` (one of the
// edition's own texts, compared by address); nullptr for a text that names no setting.
const char* NomeInglese(const char* nome);
// The English text of option `opzione` of vehicle setting `settaggio` (0 to 10); nullptr past its
// last option.
const char* OpzioneInglese(uint8_t settaggio, uint8_t opzione);
// "OFF", shown for a regulation function that is off.
const char* OffInglese(void);
