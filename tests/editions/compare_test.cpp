// The Italian and French editions against the English one, on the recordings the key script left
// (tests/editions/key_script_test.cpp, run first): the same frames to the unit in the same order,
// the same texts of the set in the same places and looks, the same other texts in the same places,
// and the same numbers of menu items, setting names, option lines and values.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editions/recording.h"

namespace {

using registrazione::Registrazione;

Registrazione Carica(const std::string& edizione)
{
    bool trovata = false;
    Registrazione r = registrazione::Leggi(registrazione::Percorso(edizione), &trovata);
    EXPECT_TRUE(trovata) << registrazione::Percorso(edizione)
                         << " missing: the key script of that edition did not run";
    return r;
}

std::set<std::string> Nomi(const std::string& nomi)
{
    std::set<std::string> s;
    std::stringstream ss(nomi);
    std::string n;
    while (std::getline(ss, n, '|')) s.insert(n);
    return s;
}

// Two text lines agree when they are the same kind in the same place and look and, for a text of
// the set, name at least one text in common (a text may be two of the set in one edition and one
// in another: "OFF" is both the cut-off's option and the regulation screens' off).
bool Concordano(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.empty() || b.empty() || a[0] != b[0] || (a[0] != 'T' && a[0] != 'K')) return false;
    const size_t pa = a.find(' ', 2), pb = b.find(' ', 2);
    if (pa == std::string::npos || pb == std::string::npos || a.substr(0, pa) != b.substr(0, pb))
        return false;
    const std::set<std::string> na = Nomi(a.substr(pa + 1)), nb = Nomi(b.substr(pb + 1));
    for (const auto& n : na)
        if (nb.count(n)) return true;
    return false;
}

class Editions : public ::testing::TestWithParam<const char*> {};

TEST_P(Editions, SameFramesTextsAndCountsAsTheEnglishEdition)
{
    const Registrazione en = Carica("en");
    const Registrazione ed = Carica(GetParam());
    ASSERT_FALSE(en.frame.empty());

    EXPECT_EQ(ed.frame.size(), en.frame.size()) << "frames the unit received";
    for (size_t i = 0; i < en.frame.size() && i < ed.frame.size(); i++)
        if (ed.frame[i] != en.frame[i]) {
            ADD_FAILURE() << "frame " << i << ": " << GetParam() << " sent " << ed.frame[i]
                          << ", en sent " << en.frame[i];
            break;
        }

    EXPECT_EQ(ed.testi.size(), en.testi.size()) << "texts drawn";
    for (size_t i = 0; i < en.testi.size() && i < ed.testi.size(); i++)
        if (!Concordano(ed.testi[i], en.testi[i])) {
            ADD_FAILURE() << "text " << i << ": " << GetParam() << " drew \"" << ed.testi[i]
                          << "\", en drew \"" << en.testi[i] << "\"";
            break;
        }

    EXPECT_EQ(ed.numeri, en.numeri);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Editions, ::testing::Values("it", "fr"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
