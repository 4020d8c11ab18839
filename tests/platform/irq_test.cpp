// The serial interrupt vector: one handler, on one of the two serial vectors at a time.
#include <gtest/gtest.h>

#include "platform/irq.h"
#include "platform/uart.h"

namespace {

int calls_a = 0, calls_b = 0;
void handler_a(void) { ++calls_a; }
void handler_b(void) { ++calls_b; }

class SerialVector : public ::testing::Test {
protected:
    void SetUp() override { calls_a = calls_b = 0; }
    void TearDown() override
    {
        setvect(VECTOR_PORT1, nullptr);
        setvect(VECTOR_PORT2, nullptr);
    }
};

TEST_F(SerialVector, InstalledHandlerIsCalledOnItsVectorOnly)
{
    setvect(VECTOR_PORT1, handler_a);
    EXPECT_TRUE(vector_installed(VECTOR_PORT1));
    EXPECT_FALSE(vector_installed(VECTOR_PORT2));
    call_vector(VECTOR_PORT1);
    call_vector(VECTOR_PORT2);
    EXPECT_EQ(calls_a, 1);
}

TEST_F(SerialVector, ANewHandlerReplacesThePreviousOneOnEitherVector)
{
    setvect(VECTOR_PORT1, handler_a);
    setvect(VECTOR_PORT2, handler_b);
    EXPECT_FALSE(vector_installed(VECTOR_PORT1));
    call_vector(VECTOR_PORT1);
    call_vector(VECTOR_PORT2);
    EXPECT_EQ(calls_a, 0);
    EXPECT_EQ(calls_b, 1);
}

TEST_F(SerialVector, RemovingTakesOnlyTheVectorNamed)
{
    setvect(VECTOR_PORT2, handler_b);
    setvect(VECTOR_PORT1, nullptr);  // nothing there: the handler on the other one stays
    EXPECT_TRUE(vector_installed(VECTOR_PORT2));
    setvect(VECTOR_PORT2, nullptr);
    EXPECT_FALSE(vector_installed(VECTOR_PORT2));
    call_vector(VECTOR_PORT2);
    EXPECT_EQ(calls_b, 0);
}

TEST_F(SerialVector, OtherVectorsAreRefused)
{
    setvect(0x08, handler_a);  // the timer's
    EXPECT_FALSE(vector_installed(0x08));
    call_vector(0x08);
    EXPECT_EQ(calls_a, 0);
}

}  // namespace
