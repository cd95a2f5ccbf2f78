// The play rules of sound buffers, as one table run on the null device with a test clock and, in
// the audio tests, on OpenAL in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixtures.h"
#include "platform/audio/audio.h"
#include "platform/os/tick.h"

namespace {

using namespace std::chrono;

// A device and a way to let time pass on it.
class Rig {
public:
#ifdef TV_AUDIO_OPENAL
    Rig() : device(audio::CreateOpenAlDevice()) {}
    void Wait(uint32_t ms) {
        auto start = steady_clock::now();
        std::this_thread::sleep_for(milliseconds(ms));
        // Adds up how much longer the sleeps took than asked, for the upper limit in the checks.
        // The subtraction cannot wrap, because sleep_for waits at least ms on the same steady
        // clock.
        overrunMs += uint32_t(duration_cast<milliseconds>(steady_clock::now() - start).count()) - ms;
    }
    // OpenAL mixes in periods of some tens of milliseconds.
    static constexpr uint32_t kSlackMs = 60;
#else
    Rig() : scoped(clock), device(audio::CreateNullDevice()) {}
    void Wait(uint32_t ms) { clock.Advance(ms); }
    static constexpr uint32_t kSlackMs = 0;
    // The order of the members matters: clock exists before scoped, which is built from it, and
    // device comes after both, so it is destroyed while they are still there.
    os::ManualClock clock;
    os::ScopedClock scoped;
#endif
    std::unique_ptr<audio::Device> device;
    uint32_t overrunMs = 0;
};

// 500 ms of 16-bit mono at 8000 Hz: 16 bytes a millisecond.
const audio::WaveFormat kFormat = audio::PcmFormat(1, 8000, 16);
constexpr uint32_t kBytesPerMs = 16;

// One action or check in a case. The steps run in order on one buffer, so an expected position is
// the sum of all that went before it.
struct Step {
    enum Op { Play, Loop, Stop, Reset, Wait, DoubleSpeed, Expect } op;
    uint32_t ms = 0;       // Wait: how long; Expect: the position (kAny: not checked)
    bool playing = false;  // Expect
};
// The largest uint32_t, which no position in a 500 ms buffer can reach.
constexpr uint32_t kAny = ~0u;
Step Wait(uint32_t ms) { return {Step::Wait, ms}; }
Step Playing(uint32_t ms) { return {Step::Expect, ms, true}; }
Step Stopped(uint32_t ms) { return {Step::Expect, ms, false}; }

struct Case {
    const char* what;
    std::vector<Step> steps;
};

// Positions are in milliseconds of sound at the normal rate. In the stop case 150 ms play, the 100
// ms spent stopped add nothing, and 100 more end at 250. A wait of 700 ms outlasts the 500 ms
// buffer, so without looping it has stopped and is back at 0. At double frequency 100 ms of time
// cover 200 ms of sound.
const Case kCases[] = {
    {"a new buffer is stopped at the start", {Stopped(0)}},
    {"stop keeps the position and play resumes there",
     {{Step::Play}, Wait(150), {Step::Stop}, Stopped(150), Wait(100), Stopped(150), {Step::Play}, Wait(100),
      Playing(250)}},
    {"play while playing does not restart",
     {{Step::Play}, Wait(150), {Step::Play}, Playing(150), Wait(100), Playing(250)}},
    {"reset while playing goes on from the start", {{Step::Play}, Wait(200), {Step::Reset}, Playing(0), Wait(100), Playing(100)}},
    {"reset while stopped plays from the start next time",
     {{Step::Play}, Wait(200), {Step::Stop}, {Step::Reset}, Stopped(0), {Step::Play}, Wait(100), Playing(100)}},
    {"a buffer that ended by itself plays again from the beginning",
     {{Step::Play}, Wait(700), Stopped(0), {Step::Play}, Wait(100), Playing(100)}},
    {"a looping buffer plays on past its end", {{Step::Loop}, Wait(700), Playing(kAny)}},
    {"twice the frequency plays twice as fast", {{Step::DoubleSpeed}, {Step::Play}, Wait(100), Playing(200)}},
};

TEST(SoundBuffer, PlayRules) {
    Rig rig;
    std::vector<uint8_t> pcm = audiotest::Tone(kFormat, 500);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // A new buffer for each case, so that no position, loop or frequency carries over from the
        // case before.
        auto buffer = rig.device->CreateBuffer(kFormat, pcm, &error);
        ASSERT_TRUE(buffer) << error;
        // Only the oversleeping during this case's own steps may widen its limits.
        rig.overrunMs = 0;
        for (const Step& step : c.steps) {
            switch (step.op) {
            case Step::Play: buffer->Play(false); break;
            case Step::Loop: buffer->Play(true); break;
            case Step::Stop: buffer->Stop(); break;
            case Step::Reset: buffer->Reset(); break;
            case Step::Wait: rig.Wait(step.ms); break;
            // Twice the 8000 Hz of kFormat. The position still counts bytes of the data, so it now
            // moves 32 bytes a millisecond.
            case Step::DoubleSpeed: ASSERT_TRUE(buffer->SetFrequency(16000)); break;
            case Step::Expect:
                EXPECT_EQ(buffer->IsPlaying(), step.playing);
                if (step.ms != kAny) {
                    // Position is in bytes: 2400 / 16 gives 150 ms.
                    uint32_t at = buffer->Position() / kBytesPerMs;
                    // Stops at 0 instead of wrapping, as the values are unsigned: with a slack of
                    // 60, an expected 150 gives 90 and an expected 0 stays 0.
                    uint32_t low = step.ms > Rig::kSlackMs ? step.ms - Rig::kSlackMs : 0;
                    // Oversleeping counts double because a buffer at twice the frequency moves 2
                    // ms for each 1 ms of delay. With 200 expected, a slack of 60 and 5 ms
                    // overslept, the limit is 270. On the null device both extras are 0 and the
                    // position must match exactly.
                    uint32_t high = step.ms + Rig::kSlackMs + 2 * rig.overrunMs;  // the test may oversleep
                    EXPECT_GE(at, low);
                    EXPECT_LE(at, high);
                }
                break;
            }
        }
    }
}

// A duplicate shares the sound but has its own position and play state. It is made while the first
// buffer is playing, and must still begin stopped at 0.
TEST(SoundBuffer, DuplicatesPlayOverTheSameDataOnTheirOwn) {
    Rig rig;
    auto first = rig.device->CreateBuffer(kFormat, audiotest::Tone(kFormat, 500));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->SetFrequency(16000));
    first->Play(false);
    rig.Wait(100);
    auto second = first->Duplicate();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Size(), first->Size());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(second->Position(), 0u);
    second->Play(false);
    rig.Wait(100);
    // By now the first buffer has played 200 ms at twice the speed, about 400 of its 500 ms, so it
    // is the Stop that ends it and not the end of the data. The duplicate has to play on.
    first->Stop();
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying());
    // The duplicate took the frequency too: 100 ms at twice the speed.
    EXPECT_NEAR(double(second->Position() / kBytesPerMs), 200.0, 2.0 * Rig::kSlackMs + 2 * rig.overrunMs);
}

// Tries values on both sides of each limit: volume runs from -10000 to 0, pan from -10000 to 10000
// and frequency from 100 to 200000. A frequency of 0 is accepted too, although 1 to 99 are not.
TEST(SoundBuffer, ControlsRejectValuesOutOfRange) {
    Rig rig;
    auto buffer = rig.device->CreateBuffer(kFormat, audiotest::Tone(kFormat, 50));
    ASSERT_TRUE(buffer);
    for (int volume : {0, -1, -10000}) EXPECT_TRUE(buffer->SetVolume(volume)) << volume;
    for (int volume : {1, -10001}) EXPECT_FALSE(buffer->SetVolume(volume)) << volume;
    for (int pan : {-10000, -1, 0, 2000, 10000}) EXPECT_TRUE(buffer->SetPan(pan)) << pan;
    for (int pan : {-10001, 10001}) EXPECT_FALSE(buffer->SetPan(pan)) << pan;
    for (uint32_t f : {0u, 100u, 44100u, 200000u}) EXPECT_TRUE(buffer->SetFrequency(f)) << f;
    for (uint32_t f : {1u, 99u, 200001u}) EXPECT_FALSE(buffer->SetFrequency(f)) << f;
}

// A size that is not a whole number of blocks is rounded down: 16-bit stereo has blocks of 4
// bytes, so 4003 bytes become 4000, and 3 bytes become none, which is refused as no data. The
// refused formats differ from a playable one in a single field, so the message can only be about
// that field.
TEST(SoundBuffer, OnlyWholeBlocksOfPlayablePcmMakeABuffer) {
    Rig rig;
    struct Case {
        audio::WaveFormat format;
        size_t bytes;
        uint32_t size;  // 0: refused
        const char* error;
    } cases[] = {
        {audio::PcmFormat(2, 44100, 16), 4003, 4000, ""},
        {audio::PcmFormat(1, 100, 8), 1, 1, ""},
        {audio::PcmFormat(2, 8000, 16), 3, 0, "the sound has no data"},
        {audio::PcmFormat(1, 8000, 16), 0, 0, "the sound has no data"},
        {audio::PcmFormat(3, 8000, 16), 60, 0, "the sound has 3 channels"},
        {audio::PcmFormat(1, 8000, 24), 60, 0, "the sound has 24 bits per sample"},
        {audio::PcmFormat(1, 99, 16), 60, 0, "the sound has 99 samples a second"},
        {audio::PcmFormat(1, 0, 16), 60, 0, "the sound has 0 samples a second"},
        {[] { auto f = audio::PcmFormat(1, 8000, 16); f.formatTag = 2; return f; }(), 60, 0,
         "the sound is not PCM (format 2)"},
        {[] { auto f = audio::PcmFormat(1, 8000, 16); f.blockAlign = 4; return f; }(), 60, 0,
         "the sound's block size does not match its format"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pcm(c.bytes);
        std::string error;
        auto buffer = rig.device->CreateBuffer(c.format, pcm, &error);
        if (c.size == 0) {
            EXPECT_FALSE(buffer);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(buffer) << error;
            EXPECT_EQ(buffer->Size(), c.size);
        }
    }
}

}  // namespace
