// The parameter-file transfer against the simulated unit: the file a save writes and the frames a
// load sends, and what each does when the unit, the user or the file lets it down.
#include <cstdio>
#include <functional>

#include <ostream>

#include "tests/file/file_fixture.h"

using namespace file_test;

namespace {

// The frames of a load of `file` (60 bytes), in order.
std::vector<std::string> LoadFrames(const Bytes& file)
{
    std::vector<std::string> f = {"0C 01 0D"};
    for (int k = 0; k < kBlock; k++) {
        if (k == 6) continue;
        const uint8_t a = static_cast<uint8_t>(kFirst + k);
        f.push_back(scenario::hex({8, a, file[k], static_cast<uint8_t>(8 + a + file[k])}));
    }
    f.push_back("0D 0D");
    f.push_back("0C 00 0C");
    return f;
}

class Transfer : public FileTest {};

TEST_F(Transfer, SaveWritesTheSixtyParametersInAddressOrder)
{
    const Bytes block = Block(0x30, 3);
    SetBlock(block);
    strcpy(nome, "car.ovi");
    EXPECT_EQ(RiempiFile(0xA2, 59), 0);
    const Bytes saved = ReadBytes("car.ovi");
    ASSERT_EQ(saved.size(), 60u);
    EXPECT_EQ(saved.front(), unit->par(0xA2));
    EXPECT_EQ(saved.back(), unit->par(0xDD));
    EXPECT_EQ(saved, block);
    std::vector<uint8_t> ascending;
    for (int a = 0xA2; a <= 0xDD; a++) ascending.push_back(static_cast<uint8_t>(a));
    EXPECT_EQ(ReadAddresses(), ascending);
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"}) << "no temporary file left";
}

struct SaveCase {
    const char* name;
    std::function<void(sim::Unit&)> fault;
    uint64_t key_at_ms;  // a key due then (0: none)
    uint8_t result;
    bool timeout_screen;
};
// ctest lists the case by its name.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFault : public FileTest, public ::testing::WithParamInterface<SaveCase> {};

// An existing file is saved over: it holds either the unit's block or, when the save did not end,
// exactly its old bytes; nothing else is left in the directory.
TEST_P(SaveFault, EndsWithTheWholeFileOrTheOldOne)
{
    const SaveCase& c = GetParam();
    const Bytes old = Block(0x11, 0);
    WriteBytes("car.ovi", old);
    SetBlock(Block(0x40, 1));
    c.fault(*unit);
    if (c.key_at_ms) headless::key('k', c.key_at_ms);
    strcpy(nome, "car.ovi");

    EXPECT_EQ(RiempiFile(0xA2, 59), c.result);
    EXPECT_EQ(ReadBytes("car.ovi"), c.result == 0 ? Block(0x40, 1) : old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
    EXPECT_EQ(scenario::drawn("TIMEOUT ERROR !") != nullptr, c.timeout_screen);
    EXPECT_EQ(headless::keys_left(), 0u) << "the key that stopped the save is taken";
    // Every address asked in order, each until it was read.
    std::vector<uint8_t> a = ReadAddresses();
    a.erase(std::unique(a.begin(), a.end()), a.end());
    ASSERT_FALSE(a.empty());
    for (size_t k = 0; k < a.size(); k++) EXPECT_EQ(a[k], kFirst + k);
    if (c.result == 0)
        EXPECT_EQ(a.size(), 60u);
    else
        EXPECT_LT(a.size(), 60u);
}

INSTANTIATE_TEST_SUITE_P(
    Unit, SaveFault,
    ::testing::Values(
        SaveCase{"SilentForAWhileIsAskedAgain",
                 [](sim::Unit& u) { u.inject(sim::Fault::Silence, 5, sim::CMD_READ_PAR); }, 0, 0,
                 false},
        SaveCase{"BusyIsAskedAgain",
                 [](sim::Unit& u) { u.inject(sim::Fault::Busy, 10, sim::CMD_READ_PAR); }, 0, 0,
                 false},
        SaveCase{"BadChecksumIsAskedAgain",
                 [](sim::Unit& u) { u.inject(sim::Fault::BadChecksum, 3, sim::CMD_READ_PAR); }, 0,
                 0, false},
        SaveCase{"SilentHalfWayEndsAfterTheTimeOutScreen", [](sim::Unit& u) { u.silent_after(30); },
                 60000, 1, true},
        SaveCase{"KeyHalfWayStopsIt", [](sim::Unit&) {}, 400, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, AClosedWindowStopsASaveAndLeavesTheKeysAlone)
{
    const Bytes old = Block(0x11, 0);
    WriteBytes("car.ovi", old);
    headless::key('k');
    headless::request_quit();
    strcpy(nome, "car.ovi");
    EXPECT_EQ(RiempiFile(0xA2, 59), 1);
    EXPECT_EQ(headless::keys_left(), 1u) << "the program ends at the next key read";
    EXPECT_EQ(ReadBytes("car.ovi"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
}

TEST_F(Transfer, SaveInAReadOnlyDirectoryAsksNothingAndKeepsTheOldFile)
{
    POSIX_ONLY("a folder that refuses new files");
    const Bytes old = Block(0x11, 0);
    WriteBytes("car.ovi", old);
    fs::permissions(".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    strcpy(nome, "car.ovi");
    AsOrdinaryUser([] { EXPECT_EQ(RiempiFile(0xA2, 59), 2); });
    EXPECT_TRUE(ReadAddresses().empty());
    EXPECT_EQ(ReadBytes("car.ovi"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
}

TEST_F(Transfer, LoadSendsTheExactSequenceAndLeavesByte6Alone)
{
    Bytes file = Block(0x20, 2);
    file[6] = 0x99;
    unit->set_par(0xA8, 0x77);
    WriteBytes("car.ovi", file);
    strcpy(nome, "car.ovi");

    EXPECT_EQ(LeggiFile(0xA2, 0xA8, 59), 0);
    EXPECT_EQ(scenario::requests(*unit), LoadFrames(file));
    Bytes expected = file;
    expected[6] = 0x77;
    EXPECT_EQ(UnitBlock(), expected);
    EXPECT_EQ(unit->store_count(), 1);
    EXPECT_FALSE(unit->programming_mode());
}

TEST_F(Transfer, LoadStopsAtTheWriteTheUnitDoesNotAnswerAndLeavesProgrammingMode)
{
    const Bytes file = Block(0x20, 2);
    WriteBytes("car.ovi", file);
    strcpy(nome, "car.ovi");
    // Programming mode on and 20 writes; the cable goes back in once the next write is given up,
    // so that programming mode is switched off before the time-out screen waits for its key.
    unit->silent_after(21, 21);
    headless::key('k', 60000);

    EXPECT_EQ(LeggiFile(0xA2, 0xA8, 59), 1);
    int screens = 0;
    for (const auto& t : headless::texts()) screens += t.text == "TIMEOUT ERROR !";
    EXPECT_EQ(screens, 1);
    const auto all = LoadFrames(file);
    std::vector<std::string> expected(all.begin(), all.begin() + 22);
    for (int k = 1; k < 21; k++) expected.push_back(all[21]);  // asked again until given up
    expected.push_back("0C 00 0C");                            // no store, no further write
    EXPECT_EQ(scenario::requests(*unit), expected);
    EXPECT_FALSE(unit->programming_mode());
    EXPECT_EQ(unit->store_count(), 0);
}

struct BadFile {
    const char* name;
    std::function<void()> make;  // makes (or not) car.ovi in the scratch directory
    bool ordinary_user;
};
// ctest lists the case by its name.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class LoadBadFile : public FileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoadBadFile, SendsNothing)
{
    if (CaseIsOneOf(GetParam().name, {"Unreadable"}))
        POSIX_ONLY("a file its mode makes unreadable");
    const Bytes before = UnitBlock();
    GetParam().make();
    strcpy(nome, "car.ovi");
    if (GetParam().ordinary_user)
        AsOrdinaryUser([] { EXPECT_EQ(LeggiFile(0xA2, 0xA8, 59), 2); });
    else
        EXPECT_EQ(LeggiFile(0xA2, 0xA8, 59), 2);
    EXPECT_TRUE(scenario::requests(*unit).empty()) << "not even programming mode";
    EXPECT_EQ(UnitBlock(), before);
}

INSTANTIATE_TEST_SUITE_P(
    File, LoadBadFile,
    ::testing::Values(BadFile{"Vanished", [] {}, false},
                      BadFile{"Empty", [] { WriteBytes("car.ovi", {}); }, false},
                      BadFile{"Short59", [] { WriteBytes("car.ovi", Block(1, 1, 59)); }, false},
                      BadFile{"Long61", [] { WriteBytes("car.ovi", Block(1, 1, 61)); }, false},
                      BadFile{"ADirectory", [] { fs::create_directory("car.ovi"); }, false},
                      BadFile{"Unreadable",
                              [] {
                                  WriteBytes("car.ovi", Block(1, 1));
                                  fs::permissions("car.ovi", fs::perms::none);
                              },
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
