// Fuzz checker of the parameter-file loader: a file of arbitrary bytes (or a directory, a dangling
// link, a link loop in its place) loaded into the simulated unit. Only a file read whole, of
// exactly the block's length, may reach the unit, and then all of it but the byte kept.
#include <cstring>
#include <memory>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/fuzz/fuzz_common.h"

namespace fuzz {

namespace {

constexpr uint8_t kFirst = 0xA2;
constexpr uint8_t kKept = 0xA8;
constexpr int kBlock = 60;

// A fresh unit behind the first port, the driver open as start-up opens it; taken away again
// when the run ends.
struct UnitOnPort {
    std::unique_ptr<sim::Unit> unit;
    bool open = false;
    UnitOnPort()
    {
        headless::reset();
        simuart_reset();
        unit = std::make_unique<sim::Unit>(sim::Config());
        simuart_connect(unit.get(), 0);
        pressed = 0;
        num_timeout = 0;
        open = InitBuf(25, 25) == 0;
        SetRcIntEnable();
        SetTxIntEnable();
        LunghezzaDati(8);
        SetBaudRate(4800);
        open = open && InitPorta() == 0;
        unit->clear_log();
    }
    ~UnitOnPort()
    {
        simuart_disconnect();
        EndComunication();
    }
};

}  // namespace

std::string ParameterFile(const uint8_t* data, size_t size)
{
    if (size == 0) return "";
    const Kind kind = static_cast<Kind>(data[0] % kKinds);
    const uint8_t* content = data + 1;
    const size_t length = size - 1;
    UnitOnPort on_port;
    if (!on_port.open) return "the simulated unit was not found";
    sim::Unit& unit = *on_port.unit;
    const int stores = unit.store_count();
    std::strcpy(nome, "fuzz.ovi");
    if (!MakeEntry(kind, nome, content, length)) return "";

    const uint8_t result = LeggiFile(kFirst, kKept, kBlock - 1);
    if (ReadsAsFile(kind) && length == kBlock) {
        if (result != 0) return "a whole file of the block's length was refused";
        for (int k = 0; k < kBlock; k++) {
            const uint8_t a = static_cast<uint8_t>(kFirst + k);
            const uint8_t want = a == kKept ? sim::Unit::standard_par()[a] : content[k];
            if (unit.par(a) != want) return "parameter " + std::to_string(a) + " not as the file";
        }
        if (unit.store_count() != stores + 1 || unit.programming_mode())
            return "the load did not end with the store and programming mode off";
        return "";
    }
    if (result != 2) return "a file that is not a whole block was not refused";
    if (!unit.log().empty()) return "bytes were sent for a file that was refused";
    return "";
}

}  // namespace fuzz

#ifdef OVI27_LIBFUZZER
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string verdict =
        fuzz::InScratch(OVI27_FUZZ_SCRATCH, fuzz::ParameterFile, data, size);
    if (!verdict.empty()) {
        fprintf(stderr, "parameter file: %s\n", verdict.c_str());
        abort();
    }
    return 0;
}
#endif
