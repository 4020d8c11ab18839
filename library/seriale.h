// Serial line driver, program side: buffers, settings, port search, queueing and taking bytes,
// the running checksum and the coarse time-out.
#pragma once

#include <cstdint>

extern int16_t errore_ricezione;  // sticky receive error flags: 1 framing, 2 overrun, 4 lost

uint8_t InitBuf(int16_t dimt, int16_t dimr);
void SetRcIntEnable(void);
void ResetRcIntEnable(void);
void SetTxIntEnable(void);
void ResetTxIntEnable(void);
uint8_t LunghezzaDati(uint8_t lung);
uint8_t SetBaudRate(int16_t baud);
uint8_t InitPorta(void);
const char* NomePorta(void);  // the device of the port the unit was found on
// How many times that port's device has been opened: it grows when a lost device is opened again.
unsigned AperturePorta(void);
uint8_t TrasmCar(uint8_t ch);
uint8_t ReciveCar(uint8_t* ch);
int16_t NumCarT(void);
int16_t NumCarR(void);
void ResBufT(void);
void ResBufR(void);
// For waits that sleep until the driver's buffers are where they want them: the number of
// received bytes awaited, and the tests a clock asks after each interrupt (they only look at
// the buffers, on whatever thread serves the interrupt).
void AttesaRicevuti(int16_t n_caratteri);
int RicevutiAttesi(void);  // NumCarR() has reached the number given to AttesaRicevuti
int TrasmessiTutti(void);  // NumCarT() is 0
void AzzeraCheckSum(void);
uint8_t CheckSum(void);
void InitTimeOut(uint8_t tempo_massimo);
uint8_t TimeOutCheck(void);
void EndComunication(void);
