/*
 * Supplies the process's time. SystemClock measures from one shared origin, ManualClock moves its
 * own counters, and CurrentClock picks between the clock given to SetClock and the system one.
 */
#include "platform/os/tick.h"

#include <chrono>
#include <thread>

namespace os {
namespace {

using steady = std::chrono::steady_clock;

steady::time_point Origin() {
    static const steady::time_point origin = steady::now();
    return origin;
}

SystemClock& System() {
    static SystemClock clock;
    return clock;
}

Clock* g_clock = nullptr;

}  // namespace

uint32_t SystemClock::Ticks() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - Origin()).count();
    // Start at 1 so that 0 can keep meaning "never" in the callers' fields.
    return uint32_t(ms) + 1;
}

int64_t SystemClock::Counter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now() - Origin()).count();
}

int64_t SystemClock::CounterFrequency() { return 1000000000; }

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Microseconds below a whole millisecond carry over: with us_ at 900, adding 1200 makes 2100, so
// ms_ gains 2 and us_ keeps 100.
void ManualClock::AdvanceMicroseconds(int64_t us) {
    us_ += us;
    ms_ += uint32_t(us_ / 1000);
    us_ %= 1000;
}

Clock& CurrentClock() {
    if (g_clock) return *g_clock;
    // Fixes the origin before the first reading, so that reading cannot come out earlier than it.
    Origin();
    return System();
}

Clock* SetClock(Clock* clock) {
    Clock* previous = g_clock;
    g_clock = clock;
    return previous;
}

}  // namespace os
