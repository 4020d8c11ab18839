// Saves and password changes killed outright (kill -9, a power cut) at chosen points, each in a
// forked child: the file they were writing is as it was (a new name does not appear), and the
// temporary file they leave is removed by the next start-up of the program.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tests/file/file_fixture.h"
#include "tests/support/scratch.h"

// Where the child kills itself: at a system call of the files service, which the test binary
// takes over from the C library (the calls of every other caller pass straight through).
namespace {
enum Punto { NESSUNO, DURANTE_LA_LETTURA, AL_SYNC, AL_RENAME };
volatile sig_atomic_t punto_di_morte = NESSUNO;
void MuoreSe(Punto p)
{
    if (punto_di_morte == p) ::raise(SIGKILL);
}
}  // namespace

extern "C" int fsync(int fd)
{
    MuoreSe(AL_SYNC);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int rename(const char* from, const char* to) noexcept
{
    MuoreSe(AL_RENAME);
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}
extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned int flags) noexcept
{
    MuoreSe(AL_RENAME);
    return static_cast<int>(::syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
}

using namespace file_test;

namespace {

enum Lavoro { SALVA_NUOVO, SALVA_SOPRA, PASSWORD };

struct KillCase {
    const char* name;
    Lavoro lavoro;
    Punto punto;
};
// ctest lists the case by its name.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

const Bytes kOldPasswordFile = {0x03, 0xFF, 0x3E, 0x01, 0xFE, 0x78, 0x02, 0xFC, 0xE8, 0x03};

// The unit on its port (opened by the child, and by the program's own start-up afterwards) and a
// scratch directory of the test's own as the current directory.
class Killed : public UnitOnPort, public ::testing::WithParamInterface<KillCase> {
protected:
    std::optional<ScratchDirectory> scratch_;

    void SetUp() override
    {
        UnitOnPort::SetUp();
        scratch_.emplace("killed");
        ASSERT_TRUE(scratch_->entered());
    }
    void TearDown() override
    {
        scratch_.reset();
        UnitOnPort::TearDown();
    }

    // The child's part: the job, up to the point where it is killed. Returns only if it was not.
    void Job(const KillCase& c)
    {
        open_port_and_graphics();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        if (c.lavoro == PASSWORD) {
            strcpy(lippa, "abc");
            pas_lun = 3;
            strcpy(new_pas, "newpw");
            headless::keys("newpw\r");
            punto_di_morte = c.punto;
            ChiediPassword("CONFIRM NEW PASSWORD", 2, 11);
            return;
        }
        headless::keys(c.lavoro == SALVA_NUOVO ? "1car\r" : "1car\rs");
        if (c.punto == DURANTE_LA_LETTURA) {
            // The unit falls silent half way; the save is killed on the time-out screen.
            unit->silent_after(30);
            headless::checkpoint([] { ::raise(SIGKILL); });
            headless::key('x', 60000);
        } else {
            headless::keys("\x1b", 60000);
        }
        punto_di_morte = c.punto;
        try {
            GestioneFile();
        } catch (const headless::ScenarioEnd&) {}
    }
};

TEST_P(Killed, LeavesTheOldFileAndNoTemporaryOneAfterTheNextStart)
{
    const KillCase& c = GetParam();
    if (c.lavoro == SALVA_SOPRA) WriteBytes("car.ovi", Block(0x11, 0));
    if (c.lavoro == PASSWORD) WriteBytes("bm.chr", kOldPasswordFile);
    const auto before = Entries();

    fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Job(c);
        ::_exit(3);  // not killed: the point was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed at its point, status " << status;

    // Killed: the file as it was, a new name not there, one temporary file left.
    switch (c.lavoro) {
    case SALVA_NUOVO: EXPECT_FALSE(fs::exists("car.ovi")) << "a new name appeared"; break;
    case SALVA_SOPRA: EXPECT_EQ(ReadBytes("car.ovi"), Block(0x11, 0)); break;
    case PASSWORD: EXPECT_EQ(ReadBytes("bm.chr"), kOldPasswordFile); break;
    }
    EXPECT_EQ(Entries().size(), before.size() + 1) << "no temporary file: killed too early?";

    // The next start-up clears it away, and nothing else.
    headless::keys("q");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Killed,
    ::testing::Values(KillCase{"save under a new name, during the reads", SALVA_NUOVO,
                               DURANTE_LA_LETTURA},
                      KillCase{"save under a new name, at the sync", SALVA_NUOVO, AL_SYNC},
                      KillCase{"save under a new name, before the rename", SALVA_NUOVO, AL_RENAME},
                      KillCase{"overwrite, during the reads", SALVA_SOPRA, DURANTE_LA_LETTURA},
                      KillCase{"overwrite, before the rename", SALVA_SOPRA, AL_RENAME},
                      KillCase{"password change, at the sync", PASSWORD, AL_SYNC},
                      KillCase{"password change, before the rename", PASSWORD, AL_RENAME}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
