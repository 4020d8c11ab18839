// The resets of the workshop's records (see system_state.h).
#include "tests/support/system_state.h"

#include "workshop/giornale.h"
#include "workshop/registrazione.h"
#include "workshop/sessione.h"

void ResetJobLog() { GiornaleChiudi(); }

void ResetRecorder() { RegistrazioneChiudi(); }

void ResetSession()
{
    SessioneEdizione("");
    SessioneChiusa();
}
