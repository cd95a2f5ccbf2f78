// The shipped data set through the game's own sound, music and force-feedback loading.
#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "shell/music/mp3_player.h"
#include "shell/sound/sound.h"
#include "support/temp_dir.h"
#include "engine_fixture.h"

namespace {

// Runs the game's sound, music and force-feedback loaders over the real files in TV_DATA_DIR. The
// fixture makes that directory current, because the tests pass relative paths, and it collects
// message box texts in boxes, so a reported load error fails the check that the list is empty.
class EngineData : public tvtest::EngineFixture {
protected:
    EngineData() {
        previous = os::SetMessageBoxHook(
            [this](const std::string&, const std::string& text, os::MessageIcon) { boxes.push_back(text); });
    }
    // The installed hook captures this, so it must be replaced before boxes is destroyed.
    ~EngineData() override { os::SetMessageBoxHook(previous); }
    tvtest::ScopedCwd cwd{TV_DATA_DIR};
    std::vector<std::string> boxes;
    os::MessageBoxHook previous;
};

TEST_F(EngineData, EveryShippedSoundLoadsAndPlays) {
    game.InitSound();
    std::vector<os::DirEntry> files = os::ListDirectory("Sounds", "*.wav");
    // An exact count: adding or removing a wav file in Sounds means changing this number.
    ASSERT_EQ(files.size(), 27u);
    int slot = 0;
    for (const os::DirEntry& entry : files) {
        const std::string& file = entry.name;
        // The index wraps at kSoundSlots, which keeps it in range however many files there are.
        ASSERT_EQ(game.LoadSound(slot % Game::kSoundSlots, "Sounds//" + file), 0) << file;
        game.PlaySound(slot % Game::kSoundSlots);
        EXPECT_TRUE(game.sounds[size_t(slot % Game::kSoundSlots)]->Buffer(0).IsPlaying()) << file;
        ++slot;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(game.quitRequested);
}

TEST_F(EngineData, EveryShippedTrackPlaysOnTheMusicChannels) {
    game.InitSound();
    game.InitMusic();
    std::vector<os::DirEntry> tracks = os::ListDirectory("Music", "*.mp3");
    // With no tracks the loop below would pass without checking anything.
    ASSERT_FALSE(tracks.empty());
    for (const os::DirEntry& track : tracks) {
        game.music->Play("Music//" + track.name, 0);
        EXPECT_TRUE(game.music->playing[0]) << track.name;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EngineData, TheShippedEffectFileShakesTheControllersThatCan) {
    input::ControllerId pad;
    OpenInput([&](input::ScriptedSource& s) { pad = s.AddController("Shaker", true); });
    ASSERT_NE(game.joysticks[0]->effects, nullptr);
    EXPECT_GT(game.joysticks[0]->effects->Count(), 0u);
    // Slots 0 and 1 belong to the keyboards, so the first controller is slot 2.
    game.PlayForceFeedback(game.inputSlots[2]);
    EXPECT_EQ(source->EffectCalls(pad).size(), 1 + game.joysticks[0]->effects->Count());
}

}  // namespace
