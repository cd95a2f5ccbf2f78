#include "shell/timer.h"

#include <cstdint>

#include "platform/os/tick.h"

namespace {

// Counter values. The timer runs from the counter's origin until the first command; `stopped`
// (not a stop time of 0) says whether it is stopped, since the counter may read 0 at its origin.
struct TimerState {
    int64_t baseTime = 0;
    int64_t lastElapsedTime = 0;
    int64_t stopTime = 0;
    bool stopped = false;
};

TimerState state;

}  // namespace

double Timer(TimerCommand command) {
    const int64_t frequency = os::PerformanceFrequency();
    const int64_t counter = os::PerformanceCounter();
    // While stopped, every command but Start and GetAbsoluteTime reads the stop time.
    const int64_t now = state.stopped && command != TimerCommand::Start && command != TimerCommand::GetAbsoluteTime
                            ? state.stopTime
                            : counter;
    switch (command) {
        case TimerCommand::Reset:
            state = {now, now, 0, false};
            return 0;
        case TimerCommand::Start:
            if (state.stopped) state.baseTime += now - state.stopTime;
            state.stopTime = 0;
            state.stopped = false;
            state.lastElapsedTime = now;
            return 0;
        case TimerCommand::Stop:
            if (!state.stopped) {
                state.stopTime = now;
                state.lastElapsedTime = now;
                state.stopped = true;
            }
            return 0;
        case TimerCommand::Advance:
            state.stopTime += frequency / 10;
            return 0;
        case TimerCommand::GetAbsoluteTime:
            return double(now) / double(frequency);
        case TimerCommand::GetAppTime:
            return double(now - state.baseTime) / double(frequency);
        case TimerCommand::GetElapsedTime: {
            double elapsed = double(now - state.lastElapsedTime) / double(frequency);
            state.lastElapsedTime = now;
            return elapsed;
        }
    }
    return -1;
}
