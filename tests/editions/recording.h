// The recording of one run of the key script, as each edition writes it and the comparison reads
// it: one line per item, in order.
//   F <hex bytes>                      a frame the unit received
//   T <x>,<y>,<font>,<size>,<colour>,<h>,<v> <name>[|<name>...]
//                                      a text of the edition's set drawn (every name it has)
//   O <y>,<font>,<size>,<colour>,<h>,<v>  any other text drawn (values, echoes, the link's and
//                                      the browser's texts): its place and look, not its content
//   K <column>,<row> <name>[|...] / P <column>,<row>   the same on the text screen
//   N <what> <count>                   how many menu items, setting names, option lines and values
//                                      were drawn
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace registrazione {

inline std::string Percorso(const std::string& edizione)
{
    return std::string(OVI27_TEST_OUTPUT_DIR) + "/editions/" + edizione + ".recording";
}

struct Registrazione {
    std::vector<std::string> frame;   // F lines, without the tag
    std::vector<std::string> testi;   // T, O, K and P lines, whole
    std::vector<std::string> numeri;  // N lines, whole
};

// Empty when the file is missing.
inline Registrazione Leggi(const std::string& percorso, bool* trovata)
{
    Registrazione r;
    std::ifstream f(percorso);
    *trovata = static_cast<bool>(f);
    std::string riga;
    while (std::getline(f, riga)) {
        if (riga.size() < 2) continue;
        switch (riga[0]) {
        case 'F': r.frame.push_back(riga.substr(2)); break;
        case 'N': r.numeri.push_back(riga); break;
        default: r.testi.push_back(riga); break;
        }
    }
    return r;
}

}  // namespace registrazione
