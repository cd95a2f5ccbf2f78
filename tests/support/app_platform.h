// The application framework on headless back ends for tests: a headless driver with the adapters
// a test describes, a message queue the test posts to, settings in memory, and a clock that
// records every sleep.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/events/events.h"
#include "platform/gfx/headless.h"
#include "platform/os/settings.h"
#include "platform/os/tick.h"
#include "shell/framework/d3d_application.h"
#include "shell/timer.h"

namespace tvtest {

// Milliseconds and microseconds that move only when told to, or when slept.
class SteppedClock final : public os::Clock {
public:
    uint32_t Ticks() override { return uint32_t(us_ / 1000) + 1; }
    int64_t Counter() override { return us_; }
    int64_t CounterFrequency() override { return 1000000; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        us_ += int64_t(ms) * 1000;
        if (onSleep) onSleep(ms);
    }
    void AdvanceMicroseconds(int64_t us) { us_ += us; }
    void AdvanceMs(uint32_t ms) { us_ += int64_t(ms) * 1000; }

    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t ms)> onSleep;

private:
    int64_t us_ = 1000000;
};

struct HeadlessAppPlatform {
    gfx::HeadlessConfig config = gfx::HeadlessConfig::Standard();
    events::HeadlessQueue* queue = nullptr;  // owned by the application once it has made it
    os::MemorySettingsStore settings;

    // Installs the back ends in `app`; the driver reports `config` as it is when Create runs.
    void InstallIn(D3DApplication& app) {
        app.platform.createDriver = [this](std::string*) { return gfx::CreateHeadlessDriver(config); };
        app.platform.createEvents = [this](gfx::Window&) {
            auto q = std::make_unique<events::HeadlessQueue>();
            queue = q.get();
            return q;
        };
        app.platform.settings = &settings;
    }
};

// The process-wide timer running from now on (a Reset while it is stopped would keep the stop time).
inline double RestartTimer() {
    Timer(TimerCommand::Start);
    return Timer(TimerCommand::Reset);
}

inline gfx::HeadlessDevice& HeadlessDeviceOf(const D3DApplication& app) {
    return dynamic_cast<gfx::HeadlessDevice&>(*app.Device());
}

}  // namespace tvtest
