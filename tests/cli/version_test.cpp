// One version for the whole project: what --version prints is what the main menu shows after
// "SW V." (the English texts here; CMake checks the other editions' texts when configuring).
#include <gtest/gtest.h>

#include <string>

#include "cli/cli.h"
#include "texts/texts.h"

TEST(Version, MainMenuShowsTheProjectVersion)
{
    EXPECT_EQ(std::string(txt_sw_ver), std::string("    SW V. ") + cli::version());
    EXPECT_STREQ(cli::version(), OVI27_VERSION);
}
