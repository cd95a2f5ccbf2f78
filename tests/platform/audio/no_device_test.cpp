// Without a sound device (OpenAL is given no driver it knows) the game runs silent.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/temp_dir.h"

namespace {

// Runs a buffer, its duplicate and a music channel on an OpenAL device that found no sound output,
// and checks that loading still works while nothing ever reports playing. Standard error is
// captured from before the device is made until after the last Play and Update, and compared as a
// whole, so a repeated warning would fail the test.
TEST(NoSoundDevice, SaysSoOnceAndEveryCallDoesNothing) {
    tvtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(audiotest::MakeMp3(dir / "track.mp3", 300, &error)) << error;

    ::testing::internal::CaptureStderr();
    auto device = audio::CreateOpenAlDevice();
    audio::WaveFormat f = audio::PcmFormat(1, 22050, 16);
    auto buffer = device->CreateBuffer(f, audiotest::Tone(f, 100), &error);
    ASSERT_TRUE(buffer) << error;
    buffer->Play(true);
    auto copy = buffer->Duplicate();
    copy->Play(false);
    audio::MusicChannel& music = device->Music(0);
    EXPECT_TRUE(music.Open(dir / "track.mp3", &error)) << error;
    music.Play();
    device->Update();
    std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(device->Available());
    EXPECT_EQ(device->Error(), "no sound device");
    EXPECT_EQ(said, "audio: no sound device; the game goes on without sound\n");
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.TakeEndNotice());
    // Bad data is still refused, as with a device.
    EXPECT_FALSE(device->CreateBuffer(f, {}, &error));
    EXPECT_FALSE(music.Open(dir / "none.mp3", &error));
}

}  // namespace
