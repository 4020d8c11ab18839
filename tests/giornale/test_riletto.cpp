// The job log read back at a connection, for the loads another run left unfinished: a log whose
// lines end with CR LF (saved back by a spreadsheet on Windows) is read as one ending with LF.
#include "giornale_fixture.h"

namespace {

using namespace giornale_test;

TEST(Riletto, LinesEndingWithCrLfAreReadAsLines)
{
    Cartella cartella;
    WriteFileText(cartella.Log(),
                  std::string(GIORNALE_INTESTAZIONE).substr(0, strlen(GIORNALE_INTESTAZIONE) - 1) +
                      "\r\n"
                      "2026-03-01T10:00:00+01:00,en,port A,27,connect,,,,39,,,ok\r\n"
                      "2026-03-01T10:01:00+01:00,en,port A,27,load,car.ovi,,,,,,started\r\n");
    SessioneEdizione("en");
    SessioneUnita("port A", 27, 39);
    GiornaleCollegamento();
    GiornaleChiudi();
    SessioneChiusa();

    const auto recs = Records(FileText(cartella.Log()));
    ASSERT_EQ(recs.size(), 5u) << FileText(cartella.Log());
    EXPECT_EQ(recs[3][4], "connect");
    EXPECT_EQ(recs[4][4], "load");
    EXPECT_EQ(recs[4][5], "car.ovi");
    EXPECT_EQ(recs[4][11], "not finished");
}

}  // namespace
