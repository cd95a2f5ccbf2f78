// Music on the null device: the play state follows the test's clock.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "platform/os/tick.h"
#include "support/temp_dir.h"

namespace {

// Plays a 600 ms track on the null device under a manual clock, so its position and end can be
// checked to the millisecond without waiting. Open has to succeed before Play has an effect, and
// TakeEndNotice hands out the end once.
TEST(NullMusic, TrackRunsToItsEndOnTheClockWithOneNotice) {
    tvtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(audiotest::MakeMp3(dir / "track.mp3", 600, &error)) << error;
    os::ManualClock clock;
    os::ScopedClock scoped(clock);
    auto device = audio::CreateNullDevice();
    audio::MusicChannel& channel = device->Music(1);

    EXPECT_FALSE(channel.Open(dir / "none.mp3", &error));
    channel.Play();
    EXPECT_FALSE(channel.IsPlaying());

    ASSERT_TRUE(channel.Open(dir / "track.mp3", &error)) << error;
    channel.Play();
    clock.Advance(250);
    channel.Stop();
    clock.Advance(1000);
    EXPECT_EQ(channel.PositionMs(), 250u);
    channel.Play();
    // The second spent stopped does not count: 250 + 349 = 599 ms, one short of the end.
    clock.Advance(349);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_FALSE(channel.TakeEndNotice());
    clock.Advance(1);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_TRUE(channel.TakeEndNotice());
    EXPECT_FALSE(channel.TakeEndNotice());
    EXPECT_FALSE(device->Music(0).IsPlaying());

    channel.Restart();
    clock.Advance(100);
    EXPECT_EQ(channel.PositionMs(), 100u);
}

}  // namespace
