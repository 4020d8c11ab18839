// Shared by the regulation-screen tests: the simulated unit behind the first port with the driver
// open, graphics on the headless backend, the start-up globals set, and helpers that spell the
// frames the unit should receive and the keys typed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/link/scenario.h"
#include "tests/support/frames.h"
#include "tests/support/screen.h"

namespace regolazione_test {

inline std::string On() { return Frame({0x0C, 1}); }
inline std::string Off() { return Frame({0x0C, 0}); }
inline std::string P(uint8_t n, uint8_t v) { return Frame({8, n, v}); }  // Par n := v
inline std::string C(uint8_t n, uint8_t v) { return Frame({5, n, v}); }  // Cfg n := v
inline std::string LeggiP(uint8_t n) { return Frame({7, n}); }           // read Par n

// Keys.
inline std::string Giu(int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += std::string("\0P", 2);
    return s;
}
inline const std::string kSu("\0H", 2);
inline const std::string kFine("\0O", 2);
inline const std::string kInizio("\0G", 2);
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";

// Queues keys 10 s apart on the virtual clock (an extended key's two bytes together): a key
// already waiting would stop the exchanges the one before it started.
// Successive calls go on from the last key queued.
inline uint64_t ultimo_tasto_ms = 0;
inline void Programma(const std::string& keys)
{
    uint64_t t = std::max(headless::now_us() / 1000, ultimo_tasto_ms);
    for (size_t i = 0; i < keys.size(); i++) {
        t += 10000;
        headless::key((uint8_t)keys[i], t);
        if (keys[i] == 0 && i + 1 < keys.size()) headless::key((uint8_t)keys[++i], t);
    }
    ultimo_tasto_ms = t;
}

// A byte the unit holds: a configuration byte when `cfg`, else a parameter byte.
struct Byte {
    bool cfg;
    uint8_t indirizzo;
    uint8_t valore;
};
inline Byte Par(uint8_t n, uint8_t v) { return {false, n, v}; }
inline Byte Cfg(uint8_t n, uint8_t v) { return {true, n, v}; }

// One row of a screen's table: what the unit holds and the start-up globals, the keys typed on
// the open screen (Esc is added to leave it), the frames the unit then receives in order and the
// value the setting finally shows.
struct Caso {
    const char* name;
    std::vector<Byte> unita;
    std::string tasti;
    std::vector<std::string> frame;
    std::string mostrato;
    uint8_t tps = 0;
    uint8_t accensione = 0;
    uint8_t isteresi = 10;
};
inline void PrintTo(const Caso& c, std::ostream* os) { *os << c.name; }
inline std::string NomeCaso(const ::testing::TestParamInfo<Caso>& info) { return info.param.name; }

class Regolazione : public UnitOnPort {
protected:
    void SetUp() override
    {
        UnitOnPort::SetUp();
        open_port_and_graphics();
        headless::clear_logs();
        isteresi_bosch = 10;  // a Bosch single-point hysteresis read at start-up
        ultimo_tasto_ms = 0;
    }
    void TearDown() override
    {
        KeepScreenOnFailure("regolazione_");
        closegraph();
        UnitOnPort::TearDown();
    }

    void Tieni(const std::vector<Byte>& bytes)
    {
        for (const Byte& b : bytes) {
            if (b.cfg)
                unit->set_cfg(b.indirizzo, b.valore);
            else
                unit->set_par(b.indirizzo, b.valore);
        }
    }

    // Runs a screen on a table row: the frames sent from the first key on are kept in `frame`.
    int16_t Esegui(int16_t (*configura)(void), const Caso& c)
    {
        Tieni(c.unita);
        tipo_tps = c.tps;
        tipo_accensione = c.accensione;
        isteresi_bosch = c.isteresi;
        headless::checkpoint([this] { unit->clear_log(); });
        Programma(c.tasti + kEsc);
        int16_t esito = configura();
        frame = scenario::requests(*unit);
        return esito;
    }

    // The last value drawn on the stored line (light green at (319, 230)); "" when none.
    static std::string Mostrato()
    {
        std::string s;
        for (const auto& t : headless::texts())
            if (!t.console && t.x == 319 && t.y == 230 && t.color == LIGHTGREEN) s = t.text;
        return s;
    }
    // How many times `text` was drawn.
    static int Disegnato(const std::string& text)
    {
        int n = 0;
        for (const auto& t : headless::texts()) n += t.text == text;
        return n;
    }

    std::vector<std::string> frame;
};

}  // namespace regolazione_test
