// The music player's two channels on the null device, timed by the test's clock, with tracks made
// by lame.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/fixtures.h"
#include "platform/os/tick.h"
#include "shell/music/mp3_player.h"
#include "support/temp_dir.h"

namespace {

class Mp3PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(audiotest::MakeMp3(dir / "short.mp3", 500, &error)) << error;
        ASSERT_TRUE(audiotest::MakeMp3(dir / "long.mp3", 2000, &error)) << error;
        ASSERT_EQ(player.Create(device), 0);
    }
    // One frame of the game: the poll, then the clock moves on.
    void Frames(int count, uint32_t ms = 10) {
        // The poll comes before the advance, so the time added by the last step goes unseen until
        // the next call: Frames(45) polls at 0, 10 and so on up to 440 ms and leaves the track at
        // 450.
        for (int i = 0; i < count; ++i) {
            player.PollEvents();
            clock.Advance(ms);
        }
    }

    // Destruction runs in reverse order: the player goes before the device it plays on, and
    // useClock before the clock it was given.
    os::ManualClock clock{1000};
    os::ScopedClock useClock{clock};
    tvtest::TempDir dir;
    std::shared_ptr<audio::Device> device = audio::CreateNullDevice();
    Mp3Player player;
};

TEST_F(Mp3PlayerTest, ATrackPlaysToItsEndAndTheNextPollSaysSo) {
    player.Play(dir / "short.mp3", 0);
    EXPECT_TRUE(player.playing[0]);
    EXPECT_TRUE(device->Music(0).IsPlaying());
    Frames(45);
    EXPECT_TRUE(player.playing[0]);
    Frames(10);  // past 500 ms
    EXPECT_FALSE(player.playing[0]);
    EXPECT_FALSE(player.playing[1]);

    player.Restart(0);
    EXPECT_TRUE(player.playing[0]);
    // The position is read without a poll in between, so it follows the clock alone; had Restart
    // carried on from the old end, it would not be 100.
    clock.Advance(100);
    EXPECT_EQ(device->Music(0).PositionMs(), 100u) << "from the start";
    Frames(60);
    EXPECT_FALSE(player.playing[0]);
}

TEST_F(Mp3PlayerTest, AMissingFileSilencesOnlyItsChannel) {
    player.Play(dir / "long.mp3", 0);
    player.Play(dir / "long.mp3", 1);
    Frames(10);
    // Channel 1 is in the middle of long.mp3 here; a Play that fails still stops it and leaves
    // nothing that Restart could bring back.
    player.Play(dir / "Music//none.mp3", 1);
    EXPECT_FALSE(player.playing[1]);
    EXPECT_FALSE(device->Music(1).IsPlaying());
    EXPECT_TRUE(player.playing[0]);
    EXPECT_TRUE(device->Music(0).IsPlaying());
    player.Restart(1);  // an empty channel stays silent
    EXPECT_FALSE(device->Music(1).IsPlaying());
}

TEST_F(Mp3PlayerTest, ASecondPlayReplacesTheFirstTrack) {
    player.Play(dir / "short.mp3", 0);
    Frames(30);
    player.Play(dir / "long.mp3", 0);
    // The clock has not moved since Play, so the new track must be near 0; carrying on from the
    // old one would give 300.
    EXPECT_LT(device->Music(0).PositionMs(), 10u);
    Frames(60);  // the first track would have ended by now
    EXPECT_TRUE(player.playing[0]);
    player.Stop(0);
    EXPECT_FALSE(player.playing[0]);
    uint32_t at = device->Music(0).PositionMs();
    Frames(10);
    EXPECT_EQ(device->Music(0).PositionMs(), at);
}

TEST_F(Mp3PlayerTest, APlayerWithoutADeviceIgnoresEverything) {
    Mp3Player none;
    EXPECT_LT(none.Create(nullptr), 0);
    none.Play(dir / "short.mp3", 0);
    none.Restart(1);
    none.PollEvents();
    EXPECT_FALSE(none.playing[0] || none.playing[1]);

    player.Play(dir / "short.mp3", 2);  // no such channel
    player.Play(dir / "long.mp3", 0);
    // The fixture's own pointer keeps the device alive after Release, so its channel can still be
    // asked. The Play that follows is ignored, as for a player that was never created.
    player.Release();
    EXPECT_FALSE(device->Music(0).IsPlaying()) << "released channels stop";
    player.Play(dir / "long.mp3", 0);
    EXPECT_FALSE(player.playing[0]);
}

}  // namespace
