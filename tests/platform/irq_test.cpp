// The serial interrupt vector: one handler, on one of the two serial vectors at a time; the
// wake-up of a clock waiting for the next interrupt, or for the one after which its test holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/interrupt_wait.h"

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

// A clock waiting with a test sleeps through the interrupts after which it fails, and is woken by
// the one after which it holds; one waiting without a test is woken by any.
std::atomic<int> bytes_in{0};
int two_bytes_in(void) { return bytes_in.load() >= 2 ? 1 : 0; }
void byte_arrives(void) { bytes_in.fetch_add(1); }

// Serves interrupts one at a time to a clock waiting with `test`; the wake-ups sent after each.
// `held`: the serving thread holds its wake-ups back meanwhile; the last entry is then the count
// once it lets them go.
std::vector<uint64_t> serve_while_waiting(int (*test)(void), int interrupts, bool held = false)
{
    bytes_in = 0;
    setvect(VECTOR_PORT1, byte_arrives);
    const uint64_t seen = core::interrupts_served();
    std::thread waiter([&] { core::wait_for_interrupt(seen, UINT64_MAX, nullptr, 0, test); });
    while (core::interrupt_waiters() == 0) std::this_thread::yield();
    const uint64_t before = core::interrupt_wakeups();
    std::vector<uint64_t> woken;
    if (held) core::hold_wakeups(true);
    for (int k = 0; k < interrupts; ++k) {
        call_vector(VECTOR_PORT1);
        woken.push_back(core::interrupt_wakeups() - before);
    }
    if (held) {
        core::hold_wakeups(false);
        woken.push_back(core::interrupt_wakeups() - before);
    }
    waiter.join();  // woken: a lost wake-up would hang here
    return woken;
}

TEST_F(SerialVector, AWaiterWithATestIsWokenOnlyOnceItHolds)
{
    // The first byte wakes nobody, the second does.
    EXPECT_EQ(serve_while_waiting(two_bytes_in, 2), (std::vector<uint64_t>{0, 1}));
}

TEST_F(SerialVector, AWaiterWithoutATestIsWokenByAnyInterrupt)
{
    EXPECT_EQ(serve_while_waiting(nullptr, 1), (std::vector<uint64_t>{1}));
}

TEST_F(SerialVector, AWakeUpHeldBackIsSentOnceWhenTheServingThreadLetsGo)
{
    EXPECT_EQ(serve_while_waiting(two_bytes_in, 2, true), (std::vector<uint64_t>{0, 0, 1}));
}

int after_enable_calls = 0;
void after_enable(void) { ++after_enable_calls; }

TEST_F(SerialVector, ACallForWhenEnabledWaitsForTheOutermostEnable)
{
    after_enable_calls = 0;
    core::when_enabled(after_enable);  // not held: at once
    EXPECT_EQ(after_enable_calls, 1);
    disable();
    disable();
    core::when_enabled(after_enable);
    core::when_enabled(after_enable);  // the same call pending: made once
    enable();
    EXPECT_EQ(after_enable_calls, 1);
    enable();
    EXPECT_EQ(after_enable_calls, 2);
    enable();  // not held any more: nothing left to call
    EXPECT_EQ(after_enable_calls, 2);
}

TEST_F(SerialVector, AWaiterWhoseTestHoldsAlreadyDoesNotSleep)
{
    bytes_in = 2;
    const uint64_t before = core::interrupt_wakeups();
    core::wait_for_interrupt(core::interrupts_served(), UINT64_MAX, nullptr, 0, two_bytes_in);
    EXPECT_EQ(core::interrupt_wakeups(), before);  // returned without being woken
}

}  // namespace
