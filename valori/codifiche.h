// How the unit keeps what the setup screens show: volts, rpm references, signed offsets, the TPS
// values and the vehicle options, each as a pure function of the byte and the unit's types.
#pragma once

#include <cstdint>

// --- Volts, counts and offsets ------------------------------------------------------------------
// Conversions of a typed number v into the unit's byte. Comparisons use v (or t) before the
// truncation toward zero.
// Volts rounded to the nearest step (t = v x 256 / 5 + 0.5), t below `minimo` gives `minimo`,
// above `massimo` gives `massimo`.
uint8_t ByteVolt(float v, uint8_t minimo, uint8_t massimo);
// v itself within minimo..massimo.
uint8_t ByteLimitato(float v, uint8_t minimo, uint8_t massimo);
// A signed offset: magnitude v (100 at most), plus 128 when `segno` is set.
uint8_t ByteOffset(float v, uint8_t segno);
// The sign byte of a signed offset read from the unit.
uint8_t SegnoOffset(uint8_t b);
// An 8-bit sum that stops at 255 instead of wrapping round to a small wrong byte.
uint8_t SommaLimitata(uint16_t a, uint16_t b);
// A byte in volts: b x 5 / 256, exact in single precision.
float ConversioneDigitaleAnalogica(uint8_t digitale);

// --- The TPS ------------------------------------------------------------------------------------
// The fixed TPS value at idle. From the unit's Cfg 13 (not 0: 0 is off) and the TPS hysteresis
// Par 190 to the volts byte it stands for; and from the volts byte typed to the byte Cfg 13 takes
// (0 = off). The first undoes the second wherever the sum did not stop at 255.
uint8_t TpsFissoDaUnita(uint8_t cfg13, uint8_t par190, uint8_t tipo);
uint8_t TpsFissoPerUnita(uint8_t b, uint8_t par190, uint8_t tipo);
// Whether Cfg 13 holds the fixed TPS value off: 0, or a byte that stands for 255 (see the .cpp).
int8_t TpsFissoOff(uint8_t cfg13, uint8_t par190, uint8_t tipo);

// The W.O.T. TPS threshold: from the unit's Par 193 to the volts byte shown, and from the volts
// byte typed to the unit's form written to Cfg 8.
uint8_t SogliaTpsDaUnita(uint8_t par193, uint8_t tipo, uint8_t isteresi);
uint8_t SogliaTpsPerUnita(uint8_t b, uint8_t tipo, uint8_t isteresi);

// --- Engine speed -------------------------------------------------------------------------------
// An rpm byte (a live reading or a stored reference) in rpm under ignition type `n_cil`: 0 for
// 255, else K / b x 3.9 to the nearest hundred (K 24000, 20000, 15000 for types 1, 2, 3, else
// 30000; bytes below 4 count as 4).
uint16_t ConversioneGiri(uint8_t digitale, uint8_t n_cil);
// The stored reference for a typed engine speed `giri` under ignition type `n_cil`: 255 for 0 rpm,
// else K / giri x 3.9 kept in single precision, 255 above 255, truncated. ConversioneGiri shows it
// in rpm.
uint8_t RiferimentoGiri(float giri, uint8_t n_cil);
// An rpm reference stored under ignition type `vecchio` rescaled to keep its speed under `nuovo`.
uint8_t CambiaRiferimentiGiri(uint8_t vecchio, uint8_t nuovo, uint8_t valore);

// --- Vehicle options ----------------------------------------------------------------------------
// The vehicle setup's option settings 0 to 10 are configuration bytes holding the option's
// number, with two exceptions: the emulation (setting 6) keeps its first two options swapped in
// Cfg 1, and the cut-off (setting 9) is on for any byte but 0.
enum { OPZIONE_EMULAZIONE = 6, OPZIONE_CUTOFF = 9, ULTIMA_OPZIONE = 10 };
// The swap of the emulation's first two options; the same swap maps both ways.
uint8_t ScambiaEmulazione(uint8_t b);
// The option that setting `settaggio`'s byte b stands for: `dalla_unita` set, b as the unit holds
// it; clear, as the vehicle setup's copy holds it (the emulation already swapped).
uint8_t OpzioneVettura(uint8_t settaggio, uint8_t b, int8_t dalla_unita);
