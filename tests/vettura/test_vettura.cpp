// The vehicle setup against the simulated unit: entry reads, paging, option lists, value entries,
// the write sequences with their programming-mode brackets, failures and the memory erase.
#include <gtest/gtest.h>

#include "vettura_fixture.h"

using namespace vettura_test;
using scenario::count;
using scenario::requests;

namespace {

TEST_F(VetturaTest, EntryReadsThirteenBytesInOrderThenDrawsTheFirstSetting)
{
    EXPECT_EQ(Run(kEsc), 27);
    EXPECT_EQ(requests(*unit), kEntryReads);
    EXPECT_EQ(Screens(), 1);
    EXPECT_NE(Last("IGNITION TYPE (CYL.)"), nullptr);
}

}  // namespace
