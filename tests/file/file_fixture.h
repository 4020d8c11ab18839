// Shared by the parameter-file tests: the simulated unit behind the first port with the driver
// open, graphics in the state the main menu leaves, and a scratch directory of its own as the
// current directory; helpers for files, tones and the unit's parameter block.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "tests/link/scenario.h"
#include "tests/support/names.h"
#include "tests/support/posix_only.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"
#include "workshop/giornale.h"

namespace file_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kFirst = 0xA2;
constexpr int kBlock = 60;

inline void WriteBytes(const std::string& name, const Bytes& b)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
inline Bytes ReadBytes(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
// A block of n bytes, first, first + step, ...
inline Bytes Block(uint8_t first, uint8_t step, int n = kBlock)
{
    Bytes b(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) b[static_cast<size_t>(k)] = static_cast<uint8_t>(first + step * k);
    return b;
}
// The names in the current directory, sorted.
// The folder's entries but the job log, which the program keeps beside the files in any case.
inline std::vector<std::string> Entries()
{
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename() != GIORNALE_FILE) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}
inline std::vector<unsigned> Tones()
{
    std::vector<unsigned> v;
    for (const auto& t : headless::tones()) v.push_back(t.frequency);
    return v;
}
// Runs fn without the superuser's way past permissions, so that a read-only directory or an
// unreadable file is what it is for an installer.
inline void AsOrdinaryUser(const std::function<void()>& fn)
{
#ifdef _WIN32
    fn();  // no superuser there: a read-only attribute stops every program
#else
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    fn();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
#endif
}

class FileTest : public UnitOnPort {
protected:
    std::optional<ScratchDirectory> scratch_;
    fs::path dir_;

    void SetUp() override
    {
        UnitOnPort::SetUp();
        open_port_and_graphics();
        // The text style the main menu leaves.
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(YELLOW);

        scratch_.emplace("file");
        ASSERT_TRUE(scratch_->entered()) << scratch_->path();
        dir_ = scratch_->path();
        unit->clear_log();
        headless::clear_logs();
    }
    void TearDown() override
    {
        KeepScreenOnFailure("file_failed_");
        scratch_.reset();
        closegraph();
        UnitOnPort::TearDown();
    }
    static std::string PngName() { return TestName(); }
    // The screen as shown, kept with the test output for looking at.
    void Png(const std::string& name) const
    {
        headless::write_png(scenario::output_path("file_" + name + ".png"));
    }

    // The unit's parameter block 0xA2..0xDD set to these bytes.
    void SetBlock(const Bytes& b)
    {
        for (int k = 0; k < kBlock; k++) unit->set_par(static_cast<uint8_t>(kFirst + k), b[k]);
    }
    Bytes UnitBlock() const
    {
        Bytes b;
        for (int k = 0; k < kBlock; k++) b.push_back(unit->par(static_cast<uint8_t>(kFirst + k)));
        return b;
    }
    // The parameter reads the unit received, as addresses in order.
    std::vector<uint8_t> ReadAddresses() const
    {
        std::vector<uint8_t> a;
        for (const auto& e : unit->log())
            if (e.from_tool && e.bytes.size() == 3 && e.bytes[0] == 7) a.push_back(e.bytes[1]);
        return a;
    }
};

}  // namespace file_test
