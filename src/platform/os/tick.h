// Clocks: the tick count, the high-resolution counter and sleeping.
#pragma once
#include <cstdint>

namespace os {

// A source of time. The process uses the system clock unless a test installs another.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock's origin, never 0.
    virtual uint32_t Ticks() = 0;
    // Counter value and its frequency in counts per second.
    virtual int64_t Counter() = 0;
    virtual int64_t CounterFrequency() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// Real time, counted from the first use in this process.
class SystemClock final : public Clock {
public:
    uint32_t Ticks() override;
    int64_t Counter() override;
    int64_t CounterFrequency() override;
    void Sleep(uint32_t ms) override;
};

// A clock that moves only when told to; Sleep advances it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 1) : ms_(startMs) {}
    uint32_t Ticks() override { return ms_; }
    int64_t Counter() override { return int64_t(ms_) * 1000 + us_; }
    int64_t CounterFrequency() override { return 1000000; }
    void Sleep(uint32_t ms) override { Advance(ms); slept_ += ms; }
    void Advance(uint32_t ms) { ms_ += ms; }
    void AdvanceMicroseconds(int64_t us);
    void Set(uint32_t ms) { ms_ = ms; us_ = 0; }
    uint64_t TotalSlept() const { return slept_; }

private:
    uint32_t ms_;
    int64_t us_ = 0;
    uint64_t slept_ = 0;
};

// The clock in use; the system clock unless replaced.
Clock& CurrentClock();
// Installs a clock for the whole process (null puts the system clock back). Returns the previous one.
Clock* SetClock(Clock* clock);

// Installs a clock for the lifetime of the object.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Milliseconds since program start (32-bit, never 0 while running).
inline uint32_t TickCount() { return CurrentClock().Ticks(); }
inline int64_t PerformanceCounter() { return CurrentClock().Counter(); }
inline int64_t PerformanceFrequency() { return CurrentClock().CounterFrequency(); }
inline void Sleep(uint32_t ms) { CurrentClock().Sleep(ms); }

}  // namespace os
