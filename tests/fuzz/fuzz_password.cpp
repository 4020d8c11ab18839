// Fuzz checker of the password-file loader: "bm.chr" made of arbitrary bytes (or not a file at
// all) must give either the password it soundly holds or the default one, never anything else.
#include <cstring>
#include <vector>

#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "tests/fuzz/fuzz_common.h"

namespace fuzz {

namespace {

// The password a DOS text file of these bytes soundly holds ("" when it holds none): every 0x0D
// dropped, a 0x1A ends it; a length of 1 to 11, then that many triples, each the scrambled form
// of a character the prompt can take. Found by scrambling every candidate character.
std::string Expected(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> text;
    for (size_t i = 0; i < size && data[i] != 0x1A; i++)
        if (data[i] != 0x0D) text.push_back(data[i]);
    if (text.empty() || text[0] < 1 || text[0] > 11 || text.size() < 1u + 3u * text[0]) return "";
    std::string password;
    for (int i = 0; i < text[0]; i++) {
        int found = 0;
        for (int c = 1; c <= 255 && !found; c++) {
            uint8_t t[3];
            CriptaCarattere(static_cast<uint8_t>(c), t);
            if (std::memcmp(t, &text[1 + 3 * i], 3) == 0) found = c;
        }
        if (found == 0 || found == 8 || found == 13 || found == 27) return "";
        password += static_cast<char>(found);
    }
    return password;
}

}  // namespace

std::string PasswordFile(const uint8_t* data, size_t size)
{
    if (size == 0) return "";
    const Kind kind = static_cast<Kind>(data[0] % kKinds);
    if (!MakeEntry(kind, "bm.chr", data + 1, size - 1)) return "";
    std::memset(lippa, 0x55, sizeof lippa);
    pas_lun = -1;
    UncriptaPas();

    const std::string sound = ReadsAsFile(kind) ? Expected(data + 1, size - 1) : "";
    const std::string want = sound.empty() ? std::string(OVI27_DEFAULT_PASSWORD) : sound;
    if (lippa[sizeof lippa - 1] != 0) return "the password is not terminated";
    if (std::string(lippa) != want || pas_lun != static_cast<int8_t>(want.size()))
        return "password '" + std::string(lippa, strnlen(lippa, sizeof lippa)) + "' of length " +
               std::to_string(pas_lun) + ", not '" + want + "'";
    return "";
}

}  // namespace fuzz

#ifdef OVI27_LIBFUZZER
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string verdict = fuzz::InScratch(OVI27_FUZZ_SCRATCH, fuzz::PasswordFile, data, size);
    if (!verdict.empty()) {
        fprintf(stderr, "password file: %s\n", verdict.c_str());
        abort();
    }
    return 0;
}
#endif
