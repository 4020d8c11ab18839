// The words of the serial protocol: the reply bytes with a fixed meaning, the request commands,
// and what became of an exchange. The link speaks them; the records and tools name them.
#pragma once

#include <cstdint>

// Reply bytes with a fixed meaning as the first byte of a reply.
enum : uint8_t {
    LINK_ACK = 0x82,   // acknowledgement: the request is accepted, data (if any) follow
    LINK_BUSY = 0x7C,  // busy: the unit cannot serve the request now; ask again
};

// Request commands: the first byte of a request frame (connect, hardware version, disconnect,
// probe and live data send theirs twice, and nothing else).
enum : uint8_t {
    LINK_COLLEGA = 0x01,         // connect: answered by the customer code twice
    LINK_VERSIONE = 0x02,        // the unit's hardware version
    LINK_LEGGI_CFG = 0x04,       // read a configuration byte
    LINK_SCRIVI_CFG = 0x05,      // write a configuration byte
    LINK_LEGGI_PAR = 0x07,       // read a parameter byte
    LINK_SCRIVI_PAR = 0x08,      // write a parameter byte
    LINK_SCOLLEGA = 0x09,        // disconnect
    LINK_SONDA = 0x0A,           // probe: is a unit there that speaks the protocol
    LINK_DATI_VIVI = 0x0B,       // the live data
    LINK_PROGRAMMAZIONE = 0x0C,  // programming mode on (data 1) or off (data 0)
    LINK_MEMORIZZA = 0x0D,       // store the bytes written
};

// What became of an exchange of an edit: 0 done, else a failure told apart.
enum : uint8_t {
    ESITO_FATTO = 0,        // acknowledged (a read: its byte is in)
    ESITO_ABBANDONATO = 1,  // given up after its time-outs; the time-out screen has been shown
    ESITO_TASTO = 2,        // stopped by a key, which has been taken whole (or by the window
                            // being closed, left for the next key read)
};

// One read of a setup screen at its entry: `comando` LINK_LEGGI_CFG (configuration byte) or
// LINK_LEGGI_PAR (parameter byte), the address, and the position of the screen's copy that
// receives the byte.
typedef struct {
    uint8_t comando;
    uint8_t indirizzo;
    uint8_t posizione;
} LetturaSettaggio;
