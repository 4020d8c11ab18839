// The password file: each character scrambled and back, the exact bytes on disk with the DOS
// text-file translation, and the loader's cases, from a missing file to files that cannot be a
// password file.
#include "software_fixture.h"

using namespace software_test;

namespace {

// Each test starts with fresh password globals in an empty scratch directory. TearDown removes any
// injected file fault.
class PasswordFile : public ::testing::Test {
protected:
    ScratchDirectory scratch{"software"};
    void SetUp() override { FreshPasswordState(); }
    void TearDown() override { text_file_fault(TEXT_FAULT_NONE, 0); }
};

// The stored triple of one character.
Bytes Triple(uint8_t c)
{
    // Each character is stored as three bytes.
    uint8_t t[3];
    CriptaCarattere(c, t);
    return Bytes(t, t + 3);
}

// A file as the program writes it: length byte and triples, before the text translation.
Bytes Sequence(const std::string& s)
{
    // The length byte comes first, then the triples in order, so "abc" gives 1 + 3 × 3 = 10 bytes.
    Bytes b{static_cast<uint8_t>(s.size())};
    for (char c : s) {
        Bytes t = Triple(static_cast<uint8_t>(c));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

TEST_F(PasswordFile, ScramblerGoesBothWaysOverEveryCharacter)
{
    for (int c = 1; c <= 255; c++) {
        SCOPED_TRACE(c);
        Bytes t = Triple(static_cast<uint8_t>(c));
        // The third byte is the character's low three bits. The loader refuses triples where that
        // byte is above 7.
        EXPECT_EQ(t[2], c & 7);
        EXPECT_EQ(UncriptaCarattere(t.data()), c);
        // A DOS text read drops 0x0D and stops at 0x1A, so a triple holding either would not read
        // back.
        const bool cut_by_text_file =
            std::count(t.begin(), t.end(), 0x0D) || std::count(t.begin(), t.end(), 0x1A);
        // Only the two characters the prompt refuses would not come back from a text file.
        EXPECT_EQ(cut_by_text_file, c == 0x95 || c == 0x96);
        if (c < 0x80) {
            // For ASCII characters no triple holds 0x0A, so text-mode writing adds nothing inside
            // the triples.
            EXPECT_EQ(std::count(t.begin(), t.end(), 0x0A), 0);
        }
    }
    // Triples that no character gives.
    const uint8_t shift_too_big[3] = {0xFF, 0x3E, 0x09};
    const uint8_t odd_for_shift_1[3] = {0xFF, 0x3F, 0x01};
    const uint8_t nul[3] = {0, 0, 0};
    // Each of these yields 0, which the loader takes as no character.
    EXPECT_EQ(UncriptaCarattere(shift_too_big), 0);
    EXPECT_EQ(UncriptaCarattere(odd_for_shift_1), 0);
    EXPECT_EQ(UncriptaCarattere(nul), 0);
}

TEST_F(PasswordFile, AbcIsStoredAsTheTenBytes)
{
    ASSERT_EQ(CriptaPas("abc"), 0);
    EXPECT_EQ(ReadRaw(), (Bytes{0x03, 0xFF, 0x3E, 0x01, 0xFE, 0x78, 0x02, 0xFC, 0xE8, 0x03}));
    UncriptaPas();
    EXPECT_EQ(Lippa(), "abc");
    EXPECT_EQ(pas_lun, 3);
    // Only bm.chr remains, so the temporary used while writing is gone.
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"bm.chr"});
}

TEST_F(PasswordFile, TenCharactersTake32BytesBeginningWithCrLf)
{
    const std::string pw = "Zq9 !w~e.P";
    ASSERT_EQ(CriptaPas(pw.c_str()), 0);
    Bytes raw = ReadRaw();
    // A length of 10 is a line feed, written as 0D 0A: 2 + 30 = 32 bytes.
    ASSERT_EQ(raw.size(), 32u);
    EXPECT_EQ(raw[0], 0x0D);
    EXPECT_EQ(raw[1], 0x0A);
    // The length byte is the only one translated.
    Bytes expected = Sequence(pw);
    // Past the added carriage return, the file is the untranslated sequence.
    EXPECT_EQ(Bytes(raw.begin() + 1, raw.end()), expected);
    UncriptaPas();
    EXPECT_EQ(Lippa(), pw);
    EXPECT_EQ(pas_lun, 10);
}

TEST_F(PasswordFile, EveryTypeableCharacterComesBackFromTheFile)
{
    std::string all;
    // Backspace, Enter and Esc act as keys at the prompt, and 0x95 and 0x96 are refused there.
    // That leaves 250 characters, tested as 22 passwords of 11 and one of 8.
    for (int c = 1; c <= 255; c++)
        if (c != 8 && c != 13 && c != 27 && c != 0x95 && c != 0x96) all += static_cast<char>(c);
    for (size_t at = 0; at < all.size(); at += 11) {
        const std::string pw = all.substr(at, 11);
        SCOPED_TRACE(at);
        ASSERT_EQ(CriptaPas(pw.c_str()), 0);
        // Clearing lippa makes the check depend on the file alone.
        memset(lippa, 0, sizeof lippa);
        UncriptaPas();
        EXPECT_EQ(Lippa(), pw);
        EXPECT_EQ(pas_lun, static_cast<int8_t>(pw.size()));
    }
}

TEST_F(PasswordFile, PasswordsThatCouldNotBeReadBackAreNotWritten)
{
    ASSERT_EQ(CriptaPas("abc"), 0);
    const Bytes before = ReadRaw();
    // Each refused password returns 1 and leaves the earlier file byte for byte.
    EXPECT_EQ(CriptaPas(""), 1);
    EXPECT_EQ(CriptaPas("abcdefghijkl"), 1);  // 12 characters
    EXPECT_EQ(CriptaPas("ab\x95"), 1);
    EXPECT_EQ(ReadRaw(), before);
}

TEST_F(PasswordFile, LeftoverTemporaryFileIsReplaced)
{
    // A stale file under the temporary name does not stop the write, and afterwards only bm.chr
    // remains.
    WriteRaw({'x', 'y'}, ".bm.chr.new");
    ASSERT_EQ(CriptaPas("abc"), 0);
    EXPECT_EQ(ReadRaw(), (Bytes{0x03, 0xFF, 0x3E, 0x01, 0xFE, 0x78, 0x02, 0xFC, 0xE8, 0x03}));
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"bm.chr"});
}

// ------------------------------------------------------------------ loader

struct LoadCase {
    const char* name;
    // Whether raw is written as bm.chr before loading.
    bool present;
    // Written exactly as given, with no text translation.
    Bytes raw;
    std::string password;  // in force afterwards
};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The ten bytes AbcIsStoredAsTheTenBytes expects for "abc".
const Bytes kAbc = {0x03, 0xFF, 0x3E, 0x01, 0xFE, 0x78, 0x02, 0xFC, 0xE8, 0x03};

class Loader : public PasswordFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loader, PasswordInForce)
{
    if (GetParam().present) WriteRaw(GetParam().raw);
    // Must leave either the file's password or the default, never a partial one.
    UncriptaPas();
    const std::string& pw = GetParam().password;
    EXPECT_EQ(Lippa(), pw);
    EXPECT_EQ(pas_lun, static_cast<int8_t>(pw.size()));
    // Nothing beyond the password in the 12 bytes: never more than 11 characters, always ended.
    for (size_t i = pw.size(); i < sizeof lippa; i++) EXPECT_EQ(lippa[i], 0) << i;
    // Loading never writes.
    if (!GetParam().present) {
        EXPECT_TRUE(DirectoryEntries().empty());
    }
}

// A file failing any check leaves the default. Bytes after the last triple, an end mark included,
// are ignored, and carriage returns anywhere are skipped.
INSTANTIATE_TEST_SUITE_P(
    Files, Loader,
    ::testing::Values(
        LoadCase{"Missing", false, {}, kDefault}, LoadCase{"Empty", true, {}, kDefault},
        LoadCase{"LengthZero", true, Cat({{0x00}, Sequence("abc")}), kDefault},
        LoadCase{"LengthTwelve", true, Sequence("abcdefghijkl"), kDefault},
        LoadCase{"LengthAbove127", true, Cat({{0x83}, Bytes(kAbc.begin() + 1, kAbc.end())}),
                 kDefault},
        LoadCase{"Abc", true, kAbc, "abc"},
        LoadCase{"Truncated", true, Bytes(kAbc.begin(), kAbc.end() - 1), kDefault},
        LoadCase{"EndMarkInTheMiddle", true,
                 Cat({Bytes(kAbc.begin(), kAbc.begin() + 4),
                      {0x1A},
                      Bytes(kAbc.begin() + 4, kAbc.end())}),
                 kDefault},
        LoadCase{"EndMarkAfterTheLastTriple", true, Cat({kAbc, {0x1A, 0x05, 0x01}}), "abc"},
        LoadCase{"TrailingBytesIgnored", true, Cat({kAbc, {0x41, 0x42}}), "abc"},
        LoadCase{"CarriageReturnsSkipped", true,
                 Cat({{0x03, 0x0D},
                      Bytes(kAbc.begin() + 1, kAbc.begin() + 5),
                      {0x0D, 0x0D},
                      Bytes(kAbc.begin() + 5, kAbc.end())}),
                 "abc"},
        LoadCase{"TenCharactersWithCrLf", true, Cat({{0x0D}, Sequence("0123456789")}),
                 "0123456789"},
        LoadCase{"TenCharactersWithBareLf", true, Sequence("0123456789"), "0123456789"},
        LoadCase{"ElevenCharacters", true, Sequence("abcdefghijk"), "abcdefghijk"},
        LoadCase{"TripleNoCharacterGives", true, {0x01, 0xFF, 0x3F, 0x01}, kDefault},
        LoadCase{"ShiftAboveSeven", true, {0x01, 0xFF, 0x3E, 0x09}, kDefault},
        LoadCase{"CharacterThePromptCannotTake", true, Cat({{0x01}, Triple(27)}), kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
