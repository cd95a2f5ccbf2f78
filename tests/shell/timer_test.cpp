/*
 * Drives the process-wide Timer through its commands on a clock that moves only when a test
 * advances it, so every expected time is exact. The fixture installs that clock and restarts the
 * timer before each test, because the timer's state outlives a single test.
 */
#include <gtest/gtest.h>

#include "platform/os/tick.h"
#include "shell/timer.h"
#include "support/app_platform.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    // The body runs after both members are built, so the restart already reads the stepped clock.
    TimerTest() { tvtest::RestartTimer(); }
    tvtest::SteppedClock clock;
    os::ScopedClock useClock{clock};
};

TEST_F(TimerTest, TimeStoppedDoesNotCountAsApplicationTime) {
    const double start = Timer(TimerCommand::GetAbsoluteTime);
    clock.AdvanceMs(1000);
    Timer(TimerCommand::Stop);
    clock.AdvanceMs(2000);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime), 1.0);  // reads the stop time
    Timer(TimerCommand::Start);
    clock.AdvanceMs(500);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAbsoluteTime) - start, 3.5);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime), 1.5);
}

TEST_F(TimerTest, ElapsedTimeRunsFromThePreviousReadingAndStandsStillWhileStopped) {
    clock.AdvanceMs(250);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetElapsedTime), 0.25);
    clock.AdvanceMs(100);
    Timer(TimerCommand::Stop);
    clock.AdvanceMs(700);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetElapsedTime), 0.0);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetElapsedTime), 0.0);
    Timer(TimerCommand::Start);
    clock.AdvanceMs(40);
    // Only the 40 ms since Start count: the 100 ms run before the stop are lost along with the 700
    // ms stopped.
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetElapsedTime), 0.04);
}

TEST_F(TimerTest, AdvanceMovesAStoppedTimerOnByATenth) {
    Timer(TimerCommand::Stop);
    const double before = Timer(TimerCommand::GetAppTime);
    Timer(TimerCommand::Advance);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime) - before, 0.1);
}

TEST_F(TimerTest, ATimerStoppedAtTheCounterOriginStaysStopped) {
    clock.AdvanceMicroseconds(-clock.Counter());  // the counter reads 0
    Timer(TimerCommand::Reset);
    Timer(TimerCommand::Stop);
    clock.AdvanceMs(1000);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime), 0.0);
}

TEST_F(TimerTest, AnUnknownCommandReturnsMinusOneAndChangesNothing) {
    clock.AdvanceMs(300);
    EXPECT_EQ(Timer(TimerCommand(9)), -1.0);
    // The full 0.3 s shows that the unknown command did not move the previous reading.
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetElapsedTime), 0.3);
}

}  // namespace
