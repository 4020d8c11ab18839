// Serial line driver: settings, buffers, checksum, error flags, time-out and port search, on the
// simulated UART with the simulated unit and the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "library/hseriale.h"
#include "library/seriale.h"
#include "library/seriale_test.h"
#include "platform/clock.h"
#include "platform/farheap.h"
#include "platform/headless/headless.h"
#include "platform/irq.h"
#include "platform/simuart/simuart.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/names.h"
#include "tests/support/unit_on_port.h"

namespace {

// Returns a snapshot of the driver's internal counters and settings, zero-initialized before
// seriale_test_stato fills it; later changes are not seen, so tests call it again after each step
// they check.
SerialeStato stato()
{
    SerialeStato s{};
    seriale_test_stato(&s);
    return s;
}

// Fixture shared by every test: each test starts from a fresh virtual clock, a disconnected and
// reset simulated UART, a reset driver, an unlimited heap and a new simulated unit.
class Seriale : public ::testing::Test {
protected:
    // Held by the fixture so a test can replace it with a differently configured unit before the
    // port is opened.
    std::unique_ptr<sim::Unit> unit;

    void SetUp() override
    {
        headless::reset();
        // Disconnecting before the reset drops any unit a previous test left attached to a port.
        simuart_disconnect();
        simuart_reset();
        seriale_test_reset();
        // -1 lifts the allocation limit, so only tests that set one see failing allocations.
        farheap_fail_after(-1);
        unit = std::make_unique<sim::Unit>();
    }
    void TearDown() override
    {
        uart_shutdown();
        seriale_test_reset();
        simuart_disconnect();
        simuart_reset();
        farheap_fail_after(-1);
    }

    // The driver set up as start-up does it; the unit behind `port` (or none with -1).
    uint8_t apri(int port, int16_t dimt = 25, int16_t dimr = 25)
    {
        // A negative port leaves both simulated ports without a unit, which the port-search tests
        // rely on.
        if (port >= 0) simuart_connect(unit.get(), port);
        // Start-up settings must succeed before InitPorta probes; InitPorta's result, 0 when a
        // unit answered and 1 otherwise, is what the caller checks.
        EXPECT_EQ(ImpostaComeAllAvvio(dimt, dimr), 0);
        return InitPorta();
    }

    // Lets virtual time pass in 1 ms pauses until `fatto` holds; false after `max_ms`.
    bool attendi(const std::function<bool()>& fatto, unsigned max_ms = 200)
    {
        // The condition is checked max_ms + 1 times, with 1 ms of virtual time after each failed
        // check, so a 200 ms limit waits at most 201 ms.
        for (unsigned i = 0; i <= max_ms; ++i) {
            if (fatto()) return true;
            delay(1);
        }
        return false;
    }

    void manda(const std::vector<uint8_t>& frame)
    {
        // An ASSERT inside a void helper ends only this helper on a refused byte; the calling test
        // goes on, but the failure is recorded.
        for (uint8_t b : frame) ASSERT_EQ(TrasmCar(b), 0);
    }

    std::vector<uint8_t> prendi_tutto()
    {
        std::vector<uint8_t> v;
        uint8_t b;
        // The result of ReciveCar is ignored, so bytes delivered under a receive error flag are
        // collected too; the loop ends when NumCarR reaches 0.
        while (NumCarR() > 0) {
            ReciveCar(&b);
            v.push_back(b);
        }
        return v;
    }
};

// --- settings ---

struct CasoLunghezza {
    uint8_t lung;
    // 0 when the length is accepted, 1 when refused.
    uint8_t risultato;
    uint8_t formato;  // format afterwards, from 0xFF: bits 2-7 all set, 8 bits
};

class LunghezzaDatiTest : public Seriale, public ::testing::WithParamInterface<CasoLunghezza> {};

// With the format preset to 0xFF, an accepted length writes length minus five into the two low
// bits, so 5 gives 0xFC and 8 gives 0xFF; lengths outside 5 to 8 return 1 and keep 0xFF.
TEST_P(LunghezzaDatiTest, AcceptsFiveToEightAndKeepsTheOtherBits)
{
    const CasoLunghezza c = GetParam();
    seriale_test_formato(0xFF);
    EXPECT_EQ(LunghezzaDati(c.lung), c.risultato);
    EXPECT_EQ(stato().sio_setup_formato, c.formato);
}

INSTANTIATE_TEST_SUITE_P(Table, LunghezzaDatiTest,
                         ::testing::Values(CasoLunghezza{4, 1, 0xFF}, CasoLunghezza{9, 1, 0xFF},
                                           CasoLunghezza{0, 1, 0xFF}, CasoLunghezza{255, 1, 0xFF},
                                           CasoLunghezza{5, 0, 0xFC}, CasoLunghezza{6, 0, 0xFD},
                                           CasoLunghezza{7, 0, 0xFE}, CasoLunghezza{8, 0, 0xFF}),
                         [](const auto& info) {
                             // Names such as bits_5_accepted keep each case's test name readable
                             // and unique.
                             return "bits_" + std::to_string(info.param.lung) +
                                    (info.param.risultato ? "_refused" : "_accepted");
                         });

TEST_F(Seriale, LunghezzaDatiChangesOnlyTheLengthBits)
{
    seriale_test_formato(0xA4);  // stop bits, parity and break set, 7 data bits
    // 0xA4 already has 00 in its two low bits, the value a length of 5 writes, so accepting 5
    // leaves the byte unchanged.
    ASSERT_EQ(LunghezzaDati(5), 0);
    EXPECT_EQ(stato().sio_setup_formato, 0xA4);
    ASSERT_EQ(LunghezzaDati(9), 1);
    EXPECT_EQ(stato().sio_setup_formato, 0xA4);  // a refusal after an accepted value keeps it
    ASSERT_EQ(LunghezzaDati(8), 0);
    // A length of 8 writes 3 into the low bits: 0xA4 becomes 0xA7, with bits 2 to 7 untouched.
    EXPECT_EQ(stato().sio_setup_formato, 0xA7);
}

struct CasoBaud {
    int16_t baud;
    uint8_t risultato;
    uint8_t divisore;  // after the call, starting from the initial 2400 baud
};

class SetBaudRateTest : public Seriale, public ::testing::WithParamInterface<CasoBaud> {};

// The accepted divisors double as the rate halves, from 0x0C at 9600 to 0x60 at 1200; any other
// rate returns 1 and leaves the 0x30 of the fixture's initial 2400 baud.
TEST_P(SetBaudRateTest, TableOfFourRates)
{
    const CasoBaud c = GetParam();
    EXPECT_EQ(SetBaudRate(c.baud), c.risultato);
    EXPECT_EQ(stato().baud_setup, c.divisore);
}

INSTANTIATE_TEST_SUITE_P(Table, SetBaudRateTest,
                         ::testing::Values(CasoBaud{1200, 0, 0x60}, CasoBaud{2400, 0, 0x30},
                                           CasoBaud{4800, 0, 0x18}, CasoBaud{9600, 0, 0x0C},
                                           CasoBaud{19200, 1, 0x30}, CasoBaud{300, 1, 0x30},
                                           CasoBaud{0, 1, 0x30}, CasoBaud{-4800, 1, 0x30}),
                         [](const auto& info) {
                             return "baud_" + CaseNumber(info.param.baud) +
                                    (info.param.risultato ? "_refused" : "_accepted");
                         });

TEST_F(Seriale, RefusedBaudKeepsThePreviousDivisor)
{
    // Moving away from 2400 first shows that a refusal keeps the last accepted divisor, not the
    // initial one.
    ASSERT_EQ(SetBaudRate(9600), 0);
    EXPECT_EQ(SetBaudRate(19200), 1);
    EXPECT_EQ(stato().baud_setup, 0x0C);
}

TEST_F(Seriale, InterruptEnableSetters)
{
    // Bit 0 follows the receive setters and bit 1 the transmit setters; each call changes only its
    // own bit, as the 0x03 and 0x02 steps show.
    EXPECT_EQ(stato().sio_setup_interrupt_enable, 0x00);
    SetRcIntEnable();
    EXPECT_EQ(stato().sio_setup_interrupt_enable, 0x01);
    SetTxIntEnable();
    EXPECT_EQ(stato().sio_setup_interrupt_enable, 0x03);
    ResetRcIntEnable();
    EXPECT_EQ(stato().sio_setup_interrupt_enable, 0x02);
    ResetTxIntEnable();
    EXPECT_EQ(stato().sio_setup_interrupt_enable, 0x00);
}

// --- buffers ---

TEST_F(Seriale, InitBufAllocatesBothAndEmptiesTheIndexes)
{
    // Both sizes are stored as given, and buffer_allocati becomes 1 once both blocks were
    // obtained.
    ASSERT_EQ(InitBuf(25, 25), 0);
    SerialeStato s = stato();
    EXPECT_EQ(s.dim_bt, 25);
    EXPECT_EQ(s.dim_br, 25);
    EXPECT_EQ(s.buffer_allocati, 1);
    EXPECT_EQ(s.trasm_count + s.trasm_last + s.ric_count + s.ric_last, 0);
}

struct CasoMemoria {
    long riuscite;  // allocations that succeed before the heap runs out
    int16_t dimt, dimr;
};

class InitBufFallita : public Seriale, public ::testing::WithParamInterface<CasoMemoria> {};

// Any failure, whether from the heap or from a zero or negative size, must leave the driver as if
// no buffer existed: both sizes 0 and buffer_allocati 0.
TEST_P(InitBufFallita, ReturnsOneAndLeavesTheDriverEmpty)
{
    const CasoMemoria c = GetParam();
    farheap_fail_after(c.riuscite);
    EXPECT_EQ(InitBuf(c.dimt, c.dimr), 1);
    SerialeStato s = stato();
    EXPECT_EQ(s.buffer_allocati, 0);
    EXPECT_EQ(s.dim_bt, 0);
    EXPECT_EQ(s.dim_br, 0);
    // Without buffers nothing can be queued or taken, and nothing is written anywhere.
    uint8_t b = 0x5A;
    // With no transmit buffer the byte is refused with 1.
    EXPECT_EQ(TrasmCar(1), 1);
    EXPECT_EQ(ReciveCar(&b), 1);
    // The 0x5A sentinel shows that a failed ReciveCar writes nothing to its target.
    EXPECT_EQ(b, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Table, InitBufFallita,
                         ::testing::Values(CasoMemoria{0, 25, 25},  // transmit buffer refused
                                           CasoMemoria{1, 25, 25},  // receive buffer refused
                                           CasoMemoria{-1, 0, 25},  // no capacity asked
                                           CasoMemoria{-1, 25, -3}),
                         [](const auto& info) {
                             const CasoMemoria& c = info.param;
                             // Heap cases are named by their allocation limit and size cases by
                             // their two sizes, so both kinds get distinct names.
                             if (c.riuscite >= 0)
                                 return "heap_out_after_" + std::to_string(c.riuscite) + "_blocks";
                             return "sizes_" + CaseNumber(c.dimt) + "_and_" + CaseNumber(c.dimr);
                         });

TEST_F(Seriale, FirstAllocationFailingDoesNotTryTheSecond)
{
    farheap_fail_after(0);
    ASSERT_EQ(InitBuf(25, 25), 1);
    // The heap gives one more block only after the limit is lifted: the second was never asked.
    farheap_fail_after(-1);
    EXPECT_EQ(InitBuf(25, 25), 0);
}

TEST_F(Seriale, EndComunicationReleasesTheBuffers)
{
    ASSERT_EQ(InitBuf(25, 25), 0);
    EndComunication();
    EXPECT_EQ(stato().buffer_allocati, 0);
    // After the release, queuing fails just as it does when InitBuf never succeeded.
    EXPECT_EQ(TrasmCar(1), 1);
}

// --- checksum ---

struct CasoSomma {
    std::vector<uint8_t> byte;
    uint8_t somma;
};

class CheckSumTest : public Seriale, public ::testing::WithParamInterface<CasoSomma> {};

TEST_P(CheckSumTest, PlainSumModulo256OfQueuedBytes)
{
    ASSERT_EQ(InitBuf(25, 25), 0);
    // This byte is queued before the reset, so the expected sums show that AzzeraCheckSum discards
    // what came earlier.
    TrasmCar(0x33);
    AzzeraCheckSum();
    // Each accepted TrasmCar adds its byte modulo 256: 0xFF + 0x02 = 0x101 gives 0x01, 0x80 + 0x80
    // gives 0x00, and an empty list gives 0x00.
    for (uint8_t b : GetParam().byte) ASSERT_EQ(TrasmCar(b), 0);
    EXPECT_EQ(CheckSum(), GetParam().somma);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckSumTest,
                         ::testing::Values(CasoSomma{{0x05, 0x07, 0x00}, 0x0C},
                                           CasoSomma{{0xFF, 0x02}, 0x01},
                                           CasoSomma{{0x07, 0xBD}, 0xC4}, CasoSomma{{}, 0x00},
                                           CasoSomma{{0x80, 0x80}, 0x00}),
                         [](const auto& info) {
                             char s[8];
                             snprintf(s, sizeof s, "%02X", info.param.somma);
                             // The case index keeps names unique even when two cases share a
                             // length and a sum.
                             return std::to_string(info.param.byte.size()) + "_bytes_sum_" + s +
                                    "_" + std::to_string(info.index);
                         });

TEST_F(Seriale, RefusedByteLeavesTheChecksum)
{
    // A capacity of two bytes, so the third TrasmCar is refused.
    ASSERT_EQ(InitBuf(2, 2), 0);
    AzzeraCheckSum();
    ASSERT_EQ(TrasmCar(0x10), 0);
    ASSERT_EQ(TrasmCar(0x20), 0);
    EXPECT_EQ(TrasmCar(0x40), 1);
    // Only the two accepted bytes count, 0x10 + 0x20 = 0x30; the refused 0x40 is not added.
    EXPECT_EQ(CheckSum(), 0x30);
}

// --- the open port, end to end through the simulated UART ---

TEST_F(Seriale, OpensOnTheFirstPortWithInterruptsInstalled)
{
    // A unit on port 0 answers the probe, so start-up opens the first port.
    ASSERT_EQ(apri(0), 0);
    SerialeStato s = stato();
    EXPECT_EQ(s.porta, 0);
    EXPECT_EQ(s.COM, UART_PORT1);
    EXPECT_TRUE(simuart_vector_installed(VECTOR_PORT1));
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT2));
    // Bits 3 and 4 of the PIC mask are both clear even though only port 1's vector is installed.
    EXPECT_EQ(io_in(PIC_MASK) & 0x18, 0);  // hardware interrupts 3 and 4 both unmasked
    EXPECT_EQ(io_in(UART_PORT1 + UART_IER), 0x03);
    // Start-up settings leave the line at 4800 baud with line control 0x03 and both UART
    // interrupts enabled.
    EXPECT_EQ(simuart_baud(0), 4800u);
    EXPECT_EQ(io_in(UART_PORT1 + UART_LCR), 0x03);
    // Probing must end with interrupts enabled again.
    EXPECT_EQ(interrupts_disabled(), 0);
    // One probe sufficed because the unit answered the first one.
    EXPECT_EQ(unit->request_count(sim::CMD_PROBE), 1);
}

TEST_F(Seriale, ReadExchangeEndToEnd)
{
    ASSERT_EQ(apri(0), 0);
    simuart_clear_tx_log();
    uint64_t t0 = headless::now_us();
    // The reset comes before queuing, so CheckSum covers only 0x07 and 0xBD: 0x07 + 0xBD = 0xC4,
    // sent as the third byte.
    AzzeraCheckSum();
    manda({0x07, 0xBD});
    // The vector argument is built before manda runs, so CheckSum is read after both data bytes
    // were queued.
    manda({CheckSum()});
    // The first byte went straight to the idle transmitter, without waiting for the clock.
    ASSERT_EQ(simuart_tx_log().size(), 1u);
    EXPECT_EQ(simuart_tx_log()[0].byte, 0x07);
    EXPECT_EQ(simuart_tx_log()[0].at_us, t0);

    // Waits for the transmit queue to empty before resetting the checksum, so the receive check
    // below starts from zero.
    ASSERT_TRUE(attendi([] { return NumCarT() == 0; }));
    AzzeraCheckSum();
    // The reply is three bytes: 0x82, the unit's parameter for 0xBD, and their sum as checksum.
    ASSERT_TRUE(attendi([] { return NumCarR() >= 3; }));
    // 3 bytes out, the turnaround, 3 bytes back: about 14.5 ms at 4800 baud.
    EXPECT_GE(headless::now_us() - t0, 6 * sim::byte_time_us(4800) + 2000);
    // The 1000 us upper margin allows for the 1 ms polling step in attendi.
    EXPECT_LE(headless::now_us() - t0, 6 * sim::byte_time_us(4800) + 2000 + 1000);
    std::vector<uint8_t> r = prendi_tutto();
    uint8_t par = unit->par(0xBD);
    EXPECT_EQ(r, (std::vector<uint8_t>{0x82, par, uint8_t(0x82 + par)}));
    // ReciveCar adds each byte it takes to the checksum too, so the total here is the three
    // received bytes, twice 0x82 + par, modulo 256.
    EXPECT_EQ(CheckSum(), uint8_t(0x82 + par + 0x82 + par));
    ASSERT_FALSE(unit->log().empty());
    // The request frame, checksum included, must be the unit's second-last log entry.
    EXPECT_EQ(unit->log()[unit->log().size() - 2].bytes, (std::vector<uint8_t>{0x07, 0xBD, 0xC4}));
    // A clean reply leaves the driver's receive error flag at 0.
    EXPECT_EQ(errore_ricezione, 0);
}

TEST_F(Seriale, BytesLeaveInOrderAndNumCarTFallsToZeroByItself)
{
    ASSERT_EQ(apri(0), 0);
    simuart_clear_tx_log();
    std::vector<uint8_t> frame{0x05, 0x07, 0x00, 0x0C};
    manda(frame);
    // Three, not four: the first byte went straight to the idle transmitter and is not counted.
    EXPECT_EQ(NumCarT(), 3);
    ASSERT_TRUE(attendi([] { return NumCarT() == 0; }));
    std::vector<uint8_t> sent;
    uint64_t prima = 0;
    for (const SimuartWrite& w : simuart_tx_log()) {
        EXPECT_EQ(w.port, 0);
        // Write times never go backwards, and every byte went to port 0 in the order queued.
        EXPECT_GE(w.at_us, prima);
        prima = w.at_us;
        sent.push_back(w.byte);
    }
    EXPECT_EQ(sent, frame);
    // This four-byte frame gets a two-byte reply, 0x82 0x82, from the unit.
    ASSERT_TRUE(attendi([] { return NumCarR() == 2; }));
    EXPECT_EQ(prendi_tutto(), (std::vector<uint8_t>{0x82, 0x82}));
}

TEST_F(Seriale, TwentySixthByteRefusedUntilTheTransmitterDrains)
{
    ASSERT_EQ(apri(0), 0);
    // Fills the 25-byte transmit buffer that apri sets up by default.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(TrasmCar(0x55), 0) << i;
    delay(10);  // a few bytes are on their way
    ASSERT_LT(NumCarT(), 25);
    ASSERT_GT(NumCarT(), 0);
    AzzeraCheckSum();
    // The buffer is not reused until all 25 bytes have gone, so the 26th is refused although some
    // already left, and the refused byte is not added to the checksum.
    EXPECT_EQ(TrasmCar(0x11), 1);
    EXPECT_EQ(CheckSum(), 0);
    // Waits for the count to reach 0, the point at which the indexes restart.
    ASSERT_TRUE(attendi([] { return stato().trasm_count == 0; }, 100));
    EXPECT_EQ(TrasmCar(0x11), 0);
    SerialeStato s = stato();
    EXPECT_EQ(s.trasm_count, 1);  // from index 0 again
    EXPECT_EQ(s.trasm_last, 1);
    // The new byte is in the transmit log at once, having gone straight to the idle transmitter.
    EXPECT_EQ(simuart_tx_log().back().byte, 0x11);
}

TEST_F(Seriale, TakingTheLastByteResetsTheReceiveIndexes)
{
    ASSERT_EQ(apri(0), 0);
    // This request gets a three-byte reply whose first byte is 0x82.
    manda({0x04, 0x03, 0x07});
    ASSERT_TRUE(attendi([] { return NumCarR() == 3; }));
    uint8_t b;
    ASSERT_EQ(ReciveCar(&b), 0);
    EXPECT_EQ(b, 0x82);
    SerialeStato s = stato();
    // NumCarR is ric_count minus ric_last: 3 - 1 = 2 after one byte is taken.
    EXPECT_EQ(s.ric_last, 1);
    EXPECT_EQ(s.ric_count, 3);
    EXPECT_EQ(NumCarR(), 2);
    ReciveCar(&b);
    ReciveCar(&b);
    s = stato();
    // Taking the last byte sets both indexes back to 0, so the next reply fills the buffer from
    // the start.
    EXPECT_EQ(s.ric_last, 0);
    EXPECT_EQ(s.ric_count, 0);
    EXPECT_EQ(NumCarR(), 0);
}

TEST_F(Seriale, ReciveCarOnEmptyLeavesTargetAndChecksum)
{
    ASSERT_EQ(apri(0), 0);
    AzzeraCheckSum();
    // Gives the checksum a known value, 0x21, to show that a failed ReciveCar adds nothing.
    TrasmCar(0x21);
    uint8_t b = 0xA5;
    EXPECT_EQ(ReciveCar(&b), 1);
    EXPECT_EQ(b, 0xA5);
    EXPECT_EQ(CheckSum(), 0x21);
}

TEST_F(Seriale, ResBufTEmptiesTheTransmitBuffer)
{
    ASSERT_EQ(apri(0), 0);
    manda({0x01, 0x02, 0x03});
    // ResBufT sets the transmit count to 0, so NumCarT reports nothing pending.
    ResBufT();
    EXPECT_EQ(NumCarT(), 0);
    EXPECT_EQ(stato().trasm_count, 0);
}

// --- sticky receive errors ---

enum class Errore { Framing, Overrun, Pieno };

struct CasoErrore {
    Errore errore;
    // Expected value of errore_ricezione: 1 for framing, 2 for overrun, 4 for a full buffer.
    int16_t flag;
};

class ErroriRicezione : public Seriale, public ::testing::WithParamInterface<CasoErrore> {};

TEST_P(ErroriRicezione, FlagStaysUntilResBufR)
{
    const CasoErrore c = GetParam();
    // The full-buffer case uses a two-byte receive buffer, so the third reply byte finds no room.
    ASSERT_EQ(apri(0, 25, c.errore == Errore::Pieno ? 2 : 25), 0);
    // Injected into port 0's simulated UART before the request, so the error hits this reply.
    if (c.errore == Errore::Framing) simuart_inject_framing_error(0);
    if (c.errore == Errore::Overrun) simuart_inject_extra_byte(0, 0x99);
    manda({0x04, 0x03, 0x07});
    // 30 ms covers the three-byte exchange at 4800 baud with its turnaround.
    delay(30);  // the whole reply is in
    EXPECT_EQ(errore_ricezione, c.flag);
    uint8_t b;
    ASSERT_GT(NumCarR(), 0);
    while (NumCarR() > 0) EXPECT_EQ(ReciveCar(&b), 1);  // every delivered byte reports it

    // Still set for the next reply, until ResBufR.
    manda({0x04, 0x03, 0x07});
    delay(30);
    ASSERT_GT(NumCarR(), 0);
    // Even a byte from a clean second reply returns 1 while the flag is still set.
    EXPECT_EQ(ReciveCar(&b), 1);
    EXPECT_EQ(errore_ricezione, c.flag);
    // ResBufR both clears the flag and empties the receive buffer.
    ResBufR();
    EXPECT_EQ(errore_ricezione, 0);
    EXPECT_EQ(NumCarR(), 0);
    manda({0x09, 0x09});  // a two-byte reply, which fits even the smallest buffer
    delay(30);
    EXPECT_EQ(NumCarR(), 2);
    // After the reset, bytes return 0 again and the flag stays 0.
    EXPECT_EQ(ReciveCar(&b), 0);
    EXPECT_EQ(b, 0x82);
    EXPECT_EQ(errore_ricezione, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ErroriRicezione,
                         ::testing::Values(CasoErrore{Errore::Framing, 1},
                                           CasoErrore{Errore::Overrun, 2},
                                           CasoErrore{Errore::Pieno, 4}),
                         [](const auto& info) {
                             // Turns the enum value into the test name suffix.
                             return std::string(info.param.errore == Errore::Framing   ? "framing"
                                                : info.param.errore == Errore::Overrun ? "overrun"
                                                                                       : "full");
                         });

TEST_F(Seriale, FramingErrorByteIsStillStored)
{
    ASSERT_EQ(apri(0), 0);
    // A framing error is flagged, but the byte still reaches the buffer: ReciveCar returns 1 and
    // also delivers 0x82.
    simuart_inject_framing_error(0);
    manda({0x04, 0x03, 0x07});
    ASSERT_TRUE(attendi([] { return NumCarR() == 3; }));
    EXPECT_EQ(errore_ricezione, 1);
    uint8_t b;
    EXPECT_EQ(ReciveCar(&b), 1);
    EXPECT_EQ(b, 0x82);
}

TEST_F(Seriale, OverrunLosesTheOverwrittenByte)
{
    ASSERT_EQ(apri(0), 0);
    simuart_inject_extra_byte(0, 0x99);
    manda({0x04, 0x03, 0x07});
    ASSERT_TRUE(attendi([] { return NumCarR() == 3; }));
    EXPECT_EQ(errore_ricezione, 2);
    // Exactly one overrun at the UART, yet the buffer still holds 3 bytes because the extra byte
    // took the lost one's place.
    EXPECT_EQ(simuart_overruns(0), 1);
    std::vector<uint8_t> r = prendi_tutto();
    EXPECT_EQ(r[0], 0x99);  // the 0x82 was overwritten in the receive register
}

TEST_F(Seriale, FullReceiveBufferDropsTheByteAndEmptiesTheUart)
{
    ASSERT_EQ(apri(0, 25, 2), 0);
    manda({0x04, 0x03, 0x07});
    delay(30);
    // Only two of the three bytes are stored; the third sets flag 4.
    EXPECT_EQ(NumCarR(), 2);
    EXPECT_EQ(errore_ricezione, 4);
    // The dropped byte was read out of the UART: nothing stays pending in it.
    EXPECT_EQ(io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY, 0);
    // No overrun shows the handler kept reading the UART after the buffer filled.
    EXPECT_EQ(simuart_overruns(0), 0);
}

// Closing the driver removes its handler with its buffers: a late reply stays in the UART.
TEST_F(Seriale, ReplyAfterEndComunicationReachesNoHandler)
{
    ASSERT_EQ(apri(0), 0);
    manda({0x04, 0x03, 0x07});
    ASSERT_TRUE(attendi([] { return NumCarT() == 0; }));
    EndComunication();
    // EndComunication removes the port 1 vector as well as releasing the buffers.
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT1));
    delay(30);  // the reply arrives with the buffers gone
    EXPECT_EQ(NumCarR(), 0);
    EXPECT_EQ(errore_ricezione, 0);
    // Data ready stays set because no handler read the byte.
    EXPECT_NE(io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY, 0);
}

// --- time-out ---

struct CasoTempo {
    uint64_t inizio_us;  // virtual time of InitTimeOut
    uint64_t dopo_us;    // time elapsed at the check
    // 1 when TimeOutCheck reports expiry.
    uint8_t scaduto;
};

class TimeOutTest : public Seriale, public ::testing::WithParamInterface<CasoTempo> {};

TEST_P(TimeOutTest, CountsWholeCalendarSeconds)
{
    const CasoTempo c = GetParam();
    // delay takes milliseconds, hence the division of the microsecond fields.
    delay(unsigned(c.inizio_us / 1000));
    InitTimeOut(3);
    delay(unsigned(c.dopo_us / 1000));
    // Expiry comes when the whole-second clock has advanced by more than 3 since InitTimeOut: from
    // 0.9 s, a check at 4.0 s sees 4 - 0 = 4 and expires, while one at 3.999 s sees 3 and does
    // not.
    EXPECT_EQ(TimeOutCheck(), c.scaduto);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeOutTest,
    ::testing::Values(CasoTempo{0, 0, 0}, CasoTempo{0, 2'999'000, 0}, CasoTempo{0, 3'000'000, 0},
                      CasoTempo{0, 3'999'000, 0}, CasoTempo{0, 4'000'000, 1},
                      CasoTempo{0, 9'000'000, 1},
                      // Started late in a second: expires after only a little over 3 seconds.
                      CasoTempo{900'000, 3'099'000, 0}, CasoTempo{900'000, 3'100'000, 1}),
    [](const auto& info) {
        return "started_" + std::to_string(info.param.inizio_us / 1000) + "ms_checked_after_" +
               std::to_string(info.param.dopo_us / 1000) + "ms";
    });

// --- port search ---

TEST_F(Seriale, SearchOrderOverFourPassesWithNoUnit)
{
    // With no unit anywhere, apri returns 1 after the full search.
    EXPECT_EQ(apri(-1), 1);
    EXPECT_EQ(interrupts_disabled(), 0);
    std::vector<std::pair<int, uint8_t>> got;
    for (const SimuartWrite& w : simuart_tx_log()) got.push_back({w.port, w.byte});
    std::vector<std::pair<int, uint8_t>> want;
    // Four passes, each probing port 0 then port 1 with two 0x0A writes per probe: 16 writes in
    // this order.
    for (int pass = 0; pass < 4; ++pass)
        for (int port = 0; port < 2; ++port) {
            want.push_back({port, 0x0A});
            want.push_back({port, 0x0A});
        }
    EXPECT_EQ(got, want);
    // Empty I/O addresses answer at once: no time is spent waiting.
    EXPECT_LT(headless::now_us(), 1000u);
    // A failed search leaves neither vector installed.
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT1));
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT2));
}

TEST_F(Seriale, SilentUartsCostAboutFourSecondsPerProbe)
{
    // Ports that hold a UART but no unit make each probe wait for its time-out instead of failing
    // at once.
    simuart_empty_uart(0);
    simuart_empty_uart(1);
    EXPECT_EQ(apri(-1), 1);
    // The same 16 writes as with no UART: 4 passes times 2 ports times 2 bytes.
    EXPECT_EQ(simuart_tx_log().size(), 16u);
    // 8 probes of 3 to 4 seconds each.
    EXPECT_GE(headless::now_us(), 8 * 3'000'000ull);
    // The 100 ms margin covers the rest of the search.
    EXPECT_LE(headless::now_us(), 8 * 4'000'000ull + 100'000);
    EXPECT_EQ(interrupts_disabled(), 0);
}

TEST_F(Seriale, UnitOnTheSecondPort)
{
    // The first port, with no unit, is probed before the second.
    ASSERT_EQ(apri(1), 0);
    SerialeStato s = stato();
    EXPECT_EQ(s.porta, 1);
    EXPECT_EQ(s.COM, UART_PORT2);
    ASSERT_EQ(simuart_tx_log().size(), 4u);
    EXPECT_EQ(simuart_tx_log()[0].port, 0);  // the first port is always probed first
    EXPECT_EQ(simuart_tx_log()[1].port, 0);
    EXPECT_EQ(simuart_tx_log()[2].port, 1);
    EXPECT_EQ(simuart_tx_log()[3].port, 1);
    EXPECT_TRUE(simuart_vector_installed(VECTOR_PORT2));
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT1));
    // Both interrupt lines are unmasked whichever port is chosen.
    EXPECT_EQ(io_in(PIC_MASK) & 0x18, 0);
    // And it works through the second port's interrupt.
    manda({0x09, 0x09});
    ASSERT_TRUE(attendi([] { return NumCarR() == 2; }));
    EXPECT_EQ(prendi_tutto(), (std::vector<uint8_t>{0x82, 0x82}));
}

TEST_F(Seriale, UnitOnTheSecondPortBehindASilentFirstPort)
{
    // Connected here instead of through apri, so apri(-1) puts no unit on port 0.
    simuart_connect(unit.get(), 1);
    simuart_empty_uart(0);
    ASSERT_EQ(apri(-1), 0);
    EXPECT_EQ(stato().porta, 1);
    // One probe of the first port timed out on the calendar clock first.
    EXPECT_GE(headless::now_us(), 3'000'000u);
    // The 4.1 s upper bound is one probe of at most 4 s plus margin.
    EXPECT_LE(headless::now_us(), 4'100'000u);
}

struct CasoRisposta {
    std::vector<std::vector<uint8_t>> risposte;  // scripted answers to the first probes
    // 0 when a unit is found.
    uint8_t risultato;
    int probe;  // probes the unit received
};

class RispostaProbe : public Seriale, public ::testing::WithParamInterface<CasoRisposta> {};

TEST_P(RispostaProbe, OnlyAnAnswer82Counts)
{
    const CasoRisposta c = GetParam();
    // Scripted answers replace the unit's replies to the first probes in order; once they run out,
    // the next probe succeeds, as the probe counts show.
    for (const auto& r : c.risposte) unit->script_reply(r, sim::CMD_PROBE);
    EXPECT_EQ(apri(0), c.risultato);
    // The probe count locates the pass that found the unit: 2 probes means the second pass.
    EXPECT_EQ(unit->request_count(sim::CMD_PROBE), c.probe);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RispostaProbe,
    ::testing::Values(CasoRisposta{{{0x83}}, 0, 2},                  // found on the second pass
                      CasoRisposta{{{0x7C}}, 0, 2},                  // busy is not an answer either
                      CasoRisposta{{{0x00}, {0xFF}, {0x12}}, 0, 4},  // found on the fourth pass
                      CasoRisposta{
                          {{0x83}, {0x83}, {0x83}, {0x83}}, 1, 4},  // four wrong answers: no unit
                      CasoRisposta{{{0x82, 0x00}}, 0, 1}),          // only the first byte matters
    [](const auto& info) {
        const CasoRisposta& c = info.param;
        char s[4];
        // s holds two hex digits and the terminator.
        snprintf(s, sizeof s, "%02X", c.risposte[0][0]);
        return std::to_string(c.risposte.size()) + "_answers_first_" + s +
               (c.risultato ? "_no_unit" : "_found_at_probe_" + std::to_string(c.probe));
    });

TEST_F(Seriale, LateAnswerFailsItsProbeAndIsTakenByTheNext)
{
    // The unit answers after 4.5 seconds: the first probe has given up at 4 seconds, the probe
    // of the second pass then finds the late 0x82 in the receive register.
    sim::Config config;
    // The reply is delayed to 4.5 s, beyond the 4 s a probe waits.
    config.turnaround_us = 4'500'000;
    unit = std::make_unique<sim::Unit>(config);
    EXPECT_EQ(apri(0), 0);
    // Two probes: the first gave up, the second read the late reply.
    EXPECT_EQ(unit->request_count(sim::CMD_PROBE), 2);
    EXPECT_GE(headless::now_us(), 4'500'000u);
    // The second probe ends as soon as the late reply is read, just after 4.5 s.
    EXPECT_LT(headless::now_us(), 4'600'000u);
}

TEST_F(Seriale, UnpluggedUnitFailsAfterFourPasses)
{
    // The unit receives the probes but answers none, so each of the four passes on port 0 waits
    // out a full time-out.
    unit->silent_after(0);
    EXPECT_EQ(apri(0), 1);
    EXPECT_EQ(unit->request_count(sim::CMD_PROBE), 4);
    EXPECT_GE(headless::now_us(), 4 * 3'000'000ull);
    // Four probes of 3 to 4 s each, plus a 100 ms margin.
    EXPECT_LE(headless::now_us(), 4 * 4'000'000ull + 100'000);
}

TEST_F(Seriale, WrongSpeedFindsNoUnit)
{
    simuart_connect(unit.get(), 0);
    // Set up as at start-up, but at 9600 instead of the 4800 that apri ends with.
    ASSERT_EQ(InitBuf(25, 25), 0);
    SetRcIntEnable();
    SetTxIntEnable();
    ASSERT_EQ(SetBaudRate(9600), 0);
    EXPECT_EQ(InitPorta(), 1);
    // At this speed the unit counts no probe, so InitPorta finds none and returns 1.
    EXPECT_EQ(unit->request_count(sim::CMD_PROBE), 0);
}

TEST_F(Seriale, WithoutInterruptsEnabledNothingIsInstalled)
{
    simuart_connect(unit.get(), 0);
    ASSERT_EQ(InitBuf(25, 25), 0);
    // The same buffers and speed as start-up, but neither interrupt setter is called.
    ASSERT_EQ(SetBaudRate(4800), 0);
    EXPECT_EQ(InitPorta(), 0);
    // InitPorta still finds the unit but installs no vector and leaves IER at 0, so installation
    // follows the enable bits.
    EXPECT_FALSE(simuart_vector_installed(VECTOR_PORT1));
    EXPECT_EQ(io_in(UART_PORT1 + UART_IER), 0);
}

}  // namespace
