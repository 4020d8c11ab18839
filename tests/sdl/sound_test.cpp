// The windowed build's speaker without a sound device: silent, and silent on the terminal too (the
// audio libraries under SDL would otherwise report the missing card on standard error).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sound.h"

namespace {

TEST(SoundWithoutDevice, BeepsSayNothingAndStandardErrorStillWorks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // ALSA asked for a card that is not there.
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("AUDIODEV", "hw:29,0", 1);
            sound(440);
            nosound();
            sound(1030);
            nosound();
            fprintf(stderr, "after the beeps\n");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^after the beeps\n$");
}

}  // namespace
