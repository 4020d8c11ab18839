// A parameter file as the command-line programs show it (ovi27-file, ovi27-unit): read whole with
// the reason for a refusal, each byte described with the screen, setting and value the setup
// screens show for it (valori/), and two blocks compared setting by setting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace parametri {

constexpr unsigned kPrimo = 0xA2;  // first parameter of a file
constexpr unsigned kBlocco = 60;   // bytes in a file
constexpr unsigned kIsteresiBosch = 189;

using Bytes = std::vector<uint8_t>;

// The file's 60 bytes; false with one line "<programma>: <file>: <why>" on err when it cannot be
// read or has another size.
bool Leggi(const char* programma, const char* nome, Bytes& b, std::FILE* err = stderr);

// Where a screen shows a byte.
struct Mostrato {
    std::string schermo;
    std::string nome;
    std::string valore;
};
using Descrizione = std::vector<std::vector<Mostrato>>;  // per byte of the block

// Each byte of the block with the settings that show it, under the unit's ignition and TPS types;
// the Bosch single-point hysteresis is the block's own byte 189.
Descrizione Descrivi(const Bytes& blocco, uint8_t accensione, uint8_t tps);

// "0xA2 162", "0x05   5".
std::string Indirizzo(unsigned k);
std::string Byte(uint8_t b);

// "ignition type 0 (4 CYLINDERS), TPS type 0 (0-5 V LINEAR), Bosch hysteresis 5".
std::string Ipotesi(uint8_t accensione, uint8_t tps, const Bytes& blocco);

// The settings (and other bytes) in which b differs from a, one line each on out, a's value left
// and b's right, under the heading "# <nome_a> | <nome_b>". Returns how many bytes differ.
int Confronta(std::FILE* out, const char* nome_a, const Bytes& a, const char* nome_b,
              const Bytes& b, uint8_t accensione, uint8_t tps);

}  // namespace parametri
