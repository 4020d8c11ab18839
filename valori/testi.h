// The texts of the unit's values as the screens show them, in the running edition's words, each
// written into the caller's buffer (`s`, room for `n` bytes) from the bytes and the unit's types.
#pragma once

#include <cstdint>

// A byte in volts: two significant digits in the general form, trailing zeros and point dropped,
// then " V" ("2.5 V").
void TestoAnalogico(char* s, int n, uint8_t b);
// A number with its unit: the byte in decimal, or with `segno` set a minus and its magnitude (the
// byte less 128 when it is 128 or more).
void TestoNumero(char* s, int n, uint8_t b, uint8_t segno, const char* unita);
// An rpm reference: the rpm under ignition type `n_cil` in decimal, then " RPM".
void TestoGiri(char* s, uint16_t n, uint8_t riferimento, uint8_t n_cil);

// The value of data byte `indice` of a live-data buffer (0 to 6 the reply's bytes, 7 to 9 the
// ignition, TPS and oxygen-sensor types) as the live data screen writes it, without its unit
// ("1900", "0.8", "97"). "" for byte 4, which the screen does not show.
void TestoParametro(int16_t indice, const uint8_t* buffer, char* s, int n);
