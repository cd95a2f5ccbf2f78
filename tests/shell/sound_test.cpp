// Sounds and the sound manager over the null device (and over OpenAL Soft's null driver when built
// as the audio test): which buffer a play takes, stop and reset, creation and its failures.
#include <gtest/gtest.h>

#include "platform/audio/fixtures.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/sound/sound.h"
#include "support/temp_dir.h"

namespace {

#ifdef TV_AUDIO_OPENAL
constexpr SoundOutput kOutput = SoundOutput::Card;
#else
constexpr SoundOutput kOutput = SoundOutput::Null;
#endif

// Members are built before SetUp runs, so the random source, the temporary directory and, in the
// null build, the manual clock are already in place when the manager opens its output. They are
// destroyed in reverse, the manager first, and a sound held by a test body goes before any of
// them.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(manager.Initialize(kOutput, &error), sound::kOk) << error;
        ASSERT_EQ(manager.SetPrimaryBufferFormat(2, 22050, 16, &error), sound::kOk) << error;
    }
    std::string WriteWave(const char* name, const audio::WaveFormat& f, const std::vector<uint8_t>& pcm) {
        std::vector<uint8_t> bytes = audiotest::Wave(f, pcm);
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A failed creation is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value; the caller may then get a null pointer. The default 400 ms outlasts the
    // waits of 100 and 150 ms, so a sound is still playing after them.
    std::unique_ptr<Sound> Make(int buffers, uint32_t flags = 0, uint32_t ms = 400) {
        audio::WaveFormat f = audio::PcmFormat(1, 22050, 16);
        std::unique_ptr<Sound> sound;
        std::string error;
        EXPECT_EQ(manager.Create(sound, WriteWave("tone.wav", f, audiotest::Tone(f, ms)), flags, buffers, &error),
                  sound::kOk)
            << error;
        return sound;
    }

#ifndef TV_AUDIO_OPENAL
    // Time moves only when Wait advances this clock, so positions do not depend on how fast the
    // test runs. It has to be declared before the ScopedClock that refers to it.
    os::ManualClock clock{1000};
    os::ScopedClock useClock{clock};
    void Wait(uint32_t ms) { clock.Advance(ms); }
#else
    void Wait(uint32_t ms) { os::SystemClock().Sleep(ms); }
#endif
    os::Random random{7};
    os::ScopedRandom useRandom{random};
    tvtest::TempDir dir;
    SoundManager manager;
};

TEST_F(SoundTest, APlayingSoundIsNotRestartedAndTakesOneDraw) {
    std::unique_ptr<Sound> sound = Make(1);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Play(), sound::kOk);
    Wait(150);
    uint32_t before = sound->Buffer(0).Position();
    EXPECT_GT(before, 0u);
    // A second generator started from the same state predicts the draw: after one Next its state
    // must equal that of the shared one.
    os::Random expected(random.State());
    expected.Next();
    EXPECT_EQ(sound->Play(), sound::kOk);
    EXPECT_EQ(random.State(), expected.State()) << "one draw for the busy buffer";
    // Equality is allowed because the manual clock stands still between the two readings.
    EXPECT_GE(sound->Buffer(0).Position(), before) << "not started again";
    EXPECT_TRUE(sound->Buffer(0).IsPlaying());
}

TEST_F(SoundTest, PlaysTakeTheFirstFreeBufferThenARandomOne) {
    std::unique_ptr<Sound> sound = Make(3);
    ASSERT_EQ(sound->BufferCount(), 3u);
    uint32_t state = random.State();
    for (int i = 0; i < 3; ++i) {
        sound->Play();
        // After play number i the buffers 0 to i are busy and the later ones idle: with i = 1,
        // buffers 0 and 1 play and 2 does not.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(sound->Buffer(size_t(b)).IsPlaying(), b <= i) << i;
    }
    EXPECT_EQ(random.State(), state) << "no draw while a buffer is free";
    os::Random expected(state);
    // With all three buffers busy, the remainder of one draw by 3 is the index handed out,
    // although that buffer is still playing.
    int pick = expected.Next() % 3;
    EXPECT_EQ(sound->GetFreeBuffer(), &sound->Buffer(size_t(pick)));
    EXPECT_EQ(random.State(), expected.State());
}

TEST_F(SoundTest, StopKeepsThePositionAndResetGoesBackToTheStart) {
    std::unique_ptr<Sound> sound = Make(2);
    sound->Play();
    sound->Play();
    Wait(100);
    EXPECT_EQ(sound->Stop(), sound::kOk);
    uint32_t stopped = sound->Buffer(0).Position();
    EXPECT_GT(stopped, 0u);
    // The second wait shows that time no longer moves a stopped buffer.
    Wait(100);
    EXPECT_FALSE(sound->Buffer(0).IsPlaying());
    EXPECT_EQ(sound->Buffer(0).Position(), stopped);
    EXPECT_EQ(sound->Reset(), sound::kOk);
    for (size_t b = 0; b < 2; ++b) EXPECT_EQ(sound->Buffer(b).Position(), 0u);

    // A sound without buffers refuses each of the three calls.
    Sound empty({}, 0);
    EXPECT_EQ(empty.Play(), sound::kNotInitialized);
    EXPECT_EQ(empty.Stop(), sound::kNotInitialized);
    EXPECT_EQ(empty.Reset(), sound::kNotInitialized);
}

TEST_F(SoundTest, ASoundThatEndedPlaysFromItsStartAgain) {
    std::unique_ptr<Sound> sound = Make(1, 0, 100);
    sound->Play();
    Wait(300);
    EXPECT_FALSE(sound->Buffer(0).IsPlaying());
    sound->Play();
    EXPECT_TRUE(sound->Buffer(0).IsPlaying());
    // 100 ms at 22050 Hz is 2205 samples of two bytes, so the position has to lie within 4410
    // bytes.
    EXPECT_LT(sound->Buffer(0).Position(), 2205u * 2);
}

TEST_F(SoundTest, ControlsApplyOnlyWhenTheFlagsAllowThem) {
    std::unique_ptr<Sound> plain = Make(1);
    EXPECT_EQ(plain->Play(0, 5, 7, 20000), sound::kOk) << "out-of-range values are not even looked at";
    std::unique_ptr<Sound> controlled = Make(1, sound::kCtrlVolume | sound::kCtrlPan | sound::kCtrlFrequency);
    // With kCtrlVolume set, a volume of 5 is refused while -600 passes; the last case has an
    // acceptable volume of 0 and fails on its negative frequency.
    EXPECT_EQ(controlled->Play(0, 5), sound::kInvalidArgument);
    EXPECT_EQ(controlled->Play(0, -600, 44100, audio::kPanLeft), sound::kOk);
    EXPECT_EQ(controlled->Play(0, 0, -5), sound::kInvalidArgument);
}

TEST_F(SoundTest, CreationChecksItsArgumentsAndTheFile) {
    std::unique_ptr<Sound> sound;
    // This manager was never initialized. The file does not exist either, so kNotInitialized
    // rather than kFail shows that the manager's state is checked before the file is opened.
    SoundManager closed;
    EXPECT_EQ(closed.Create(sound, "x.wav", 0, 1), sound::kNotInitialized);
    EXPECT_EQ(closed.SetPrimaryBufferFormat(2, 22050, 16), sound::kNotInitialized);
    EXPECT_EQ(manager.SetPrimaryBufferFormat(3, 22050, 16), sound::kInvalidArgument);
    EXPECT_EQ(manager.SetPrimaryBufferFormat(2, 22050, 24), sound::kInvalidArgument);
    audio::WaveFormat f = audio::PcmFormat(1, 22050, 8);
    std::string tone = WriteWave("t.wav", f, audiotest::Tone(f, 50));
    EXPECT_EQ(manager.Create(sound, tone, 0, 0), sound::kInvalidArgument);
    EXPECT_EQ(manager.Create(sound, "", 0, 1), sound::kInvalidArgument);
    std::string error;
    // Bad arguments give kInvalidArgument; a file that cannot be used gives kFail and a message.
    EXPECT_EQ(manager.Create(sound, dir / "missing.wav", 0, 1, &error), sound::kFail);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(manager.Create(sound, WriteWave("e.wav", f, {}), 0, 1, &error), sound::kFail);
    EXPECT_EQ(error, "the file holds no samples");
    audio::WaveFormat adpcm = f;
    adpcm.formatTag = 2;
    EXPECT_EQ(manager.Create(sound, WriteWave("a.wav", adpcm, {1, 2}), 0, 1, &error), sound::kFail);
    // None of the refused calls may leave a sound behind.
    EXPECT_FALSE(sound);

    // Odd sample bytes of 16-bit stereo are completed to whole blocks.
    audio::WaveFormat stereo = audio::PcmFormat(2, 22050, 16);
    ASSERT_EQ(manager.Create(sound, WriteWave("o.wav", stereo, {1, 2, 3, 4, 5, 6}), sound::kCtrlFx, 2, &error),
              sound::kOk)
        << error;
    EXPECT_EQ(sound->BufferCount(), 2u);
    // A block is two channels of two bytes, so six bytes are one and a half blocks and the buffer
    // grows to eight.
    EXPECT_EQ(sound->Buffer(1).Size(), 8u);
    EXPECT_EQ(manager.PrimaryFormat().samplesPerSec, 22050u);
}

}  // namespace
