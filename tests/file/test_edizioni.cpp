// The file-management screen in the Italian and French editions: the edition's own texts on the
// screen and in the message window, the browser's texts in English.
#include "tests/file/file_fixture.h"
#include "texts/texts.h"

using namespace file_test;

namespace {

class Edition : public FileTest {};

TEST_F(Edition, OwnTextsOnTheScreenEnglishInTheBrowser)
{
    headless::checkpoint([this] { Png(std::string("screen_") + OVI27_EDITION); });
    headless::keys("2\r");  // no file: the access is denied
    headless::checkpoint([this] { Png(std::string("denied_") + OVI27_EDITION); });
    headless::keys("\x1b");
    GestioneFile();
    EXPECT_NE(scenario::drawn(txt_menu_file[0]), nullptr);
    EXPECT_NE(scenario::drawn(txt_menu_gen[2]), nullptr);
    const core::TextDraw* m = scenario::drawn(txt_accesso_negato);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_pair(m->x, m->y), std::make_pair(120, 240));
    EXPECT_TRUE(scenario::drawn_containing("DIRECTORY "));
    EXPECT_EQ(scenario::drawn("FILE ACCESS DENIED"), nullptr);
}

}  // namespace
