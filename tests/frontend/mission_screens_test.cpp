// The host page's team items, and the campaign's briefing, level-won and mission-failed screens.
#include <gtest/gtest.h>

#include "../world/map/map_fixture.h"
#include "menu_fixture.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "game/game.h"
#include "game/rounds_fixture.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"

namespace {

using namespace menutest;

// Reads a campaign's saved level as text, so that "none" can be compared in the same way as a
// number. A file of any size other than four bytes also counts as none.
std::string StoredProgress(const tvtest::TempDir& dir, const std::string& folder) {
    std::vector<uint8_t> bytes;
    if (!os::ReadFile(dir / ("Campaigns/" + folder + "/save.dat"), bytes) || bytes.size() != 4) return "none";
    int32_t level = 0;
    std::memcpy(&level, bytes.data(), 4);
    return std::to_string(level);
}

using Tracks = std::vector<std::string>;

// What was played on the voice channel.
Tracks VoiceTracks(const Tracks& tracks) {
    Tracks voices;
    // Tracks on channel 1 are recorded with the prefix "1:", while those on channel 0 have no
    // prefix.
    for (const std::string& t : tracks)
        if (t.starts_with("1:")) voices.push_back(t);
    return voices;
}

class Screens : public MenuFixture {
protected:
    // An empty map is enough here, because the tests write the fields they need straight into it.
    Screens() { game.map = new GameMap(nullptr, nullptr); }
    void Starts(std::vector<int32_t> colours) {
        // Unused starts are set back to -1, so colours from an earlier case cannot leak into a
        // shorter one.
        game.map->startColour.fill(-1);
        for (size_t i = 0; i < colours.size(); ++i) game.map->startColour[i] = colours[i];
        game.map->startPositionCount = int(colours.size());
    }
    std::array<bool, 5> TeamItems() const {
        std::array<bool, 5> enabled{};
        // Relies on the five team items having consecutive ids, from 56 to 60.
        for (int i = 0; i < 5; ++i) enabled[size_t(i)] = menu.items[size_t(56 + i)].enabled;
        return enabled;
    }
};

TEST_F(Screens, TeamItemsFollowTheFirstFourColoursOfTheMapsStarts) {
    struct Case {
        std::vector<int32_t> starts;
        bool teamGame;
        std::array<bool, 5> items;  // 56 "Team Game" and the green, blue, red and yellow sizes
        bool teamGameAfter;
    } cases[] = {
        {{0, 1, 3}, true, {true, true, true, false, true}, true},
        {{2, 0, 2}, true, {true, true, false, true, false}, true},
        {{0, 1, 3}, false, {true, false, false, false, false}, false},
        {{0, 1, 5}, true, {false, false, false, false, false}, false},  // a fifth colour: no teams
        {{}, true, {true, false, false, false, false}, true},
    };
    // Repeated colours count once, so starts 2, 0, 2 enable just green and red. With team play off
    // only item 56 stays enabled. A colour beyond the first four, such as 5, disables every team
    // item and switches team play off as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts.size());
        Starts(c.starts);
        game.teamGame = c.teamGame;
        // Uneven sizes make the reset visible: the call puts every team back to 2, even when the
        // map allows no teams.
        game.tanksPerTeam = {1, 4, 3, 1};
        menu.EnableTeamItems();
        EXPECT_EQ(TeamItems(), c.items);
        EXPECT_EQ(game.teamGame, c.teamGameAfter);
        EXPECT_EQ(game.tanksPerTeam, (std::array<int, 4>{2, 2, 2, 2}));
    }

    // "Team Game: " switches team play on with the items of the map's colours, and off again.
    Starts({0, 1});
    game.teamGame = false;
    Activate(56);
    EXPECT_TRUE(game.teamGame);
    EXPECT_EQ(TeamItems(), (std::array<bool, 5>{true, true, true, false, false}));
    Activate(56);
    EXPECT_FALSE(game.teamGame);
    Idle();
    EXPECT_EQ(TeamItems(), (std::array<bool, 5>{true, false, false, false, false}));
}

TEST_F(Screens, TheBriefingLeadsToColourSelectionOnceThenKeepsTheColoursChosen) {
    game.state = GameState::Briefing;
    menu.setupDone = false;
    menu.UpdateBriefing(5);
    EXPECT_EQ(game.state, GameState::Briefing) << "waits for a confirmation";
    // A release on slot 9 is enough, so the confirmation is not tied to the first input device.
    game.inputSlots[9].fireReleased = 1;
    menu.UpdateBriefing(5);
    game.inputSlots[9].fireReleased = 0;
    EXPECT_TRUE(menu.setupDone);
    EXPECT_EQ(game.state, GameState::ColourSelect);

    game.state = GameState::Briefing;
    // Since setupDone is now true, the second briefing takes the other path and restores the saved
    // inputs. Only unit 2 has one saved.
    menu.savedUnitInputs = {};
    menu.savedUnitInputs[2] = &game.inputSlots[1];
    // Every unit gets an input first, so the checks can see that the restore also writes nulls
    // over units with nothing saved.
    game.map->inputBinding.fill(&game.inputSlots[0]);
    game.keyReleased[kReturn] = 1;
    menu.UpdateBriefing(5);
    EXPECT_EQ(game.keyReleased[kReturn], 0);
    EXPECT_EQ(game.state, GameState::PlayerSetup);
    EXPECT_EQ(game.map->inputBinding[2], &game.inputSlots[1]);
    EXPECT_EQ(game.map->inputBinding[0], nullptr);
}

TEST_F(Screens, TheWonScreenWaitsThreeSecondsThenStoresTheNextLevel) {
    dir.Write("Campaigns/Frontier/one.map", MapHeader(1.11f, "One", 2, 1));
    menu.campaignFolder = "Frontier";
    game.campaignLevel = 1;
    game.state = GameState::LevelWon;
    menu.levelWonStarted = false;
    // The first update starts the waiting time, so the 2900 ticks that follow are counted from
    // here.
    menu.UpdateLevelWon(5);
    EXPECT_TRUE(menu.levelWonStarted);
    clock.Advance(2900);
    game.keyReleased[kReturn] = 1;
    menu.UpdateLevelWon(5);
    EXPECT_EQ(game.keyReleased[kReturn], 0) << "a press this early is dropped";
    // This brings the wait to 3100 ticks. The update without a new press shows that the earlier
    // one was not kept for later.
    clock.Advance(200);
    menu.UpdateLevelWon(5);
    EXPECT_EQ(game.state, GameState::LevelWon) << "and not taken later";
    EXPECT_EQ(game.campaignLevel, 1);

    game.inputSlots[0].fireReleased = 1;
    menu.UpdateLevelWon(5);
    // There is no level 2: the campaign is over, and its progress is kept.
    EXPECT_EQ(game.campaignLevel, 2);
    // The next level is stored before it is known to exist, so a finished campaign keeps a number
    // one past its last map.
    EXPECT_EQ(StoredProgress(dir, "Frontier"), "2");
    EXPECT_EQ(game.state, GameState::MainMenu);
    EXPECT_EQ(menu.currentItem, 1);
    EXPECT_EQ(menu.levelWonTick, 0u);
    EXPECT_FALSE(menu.levelWonStarted);
}

TEST_F(Screens, ALevelsVoicePlaysWithItsBriefingAndItsEndVoiceWhenItIsWon) {
    // The end voice's path has a "2" inserted before the extension, so "level12" is the end of
    // level 1 and not a twelfth level. An empty path stays empty.
    EXPECT_EQ(GameMap::EndVoicePathFor("Campaigns//Frontier//level1.mp3"), "Campaigns//Frontier//level12.mp3");
    EXPECT_EQ(GameMap::EndVoicePathFor(""), "");
    // A real campaign folder with one level; its voice is named after the level's file.
    MapFile file = maptest::RichMap();
    file.mapNumber = 1;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeMap(file, bytes, error)) << error;
    dir.Write("Campaigns/Frontier/level1.map", std::string(bytes.begin(), bytes.end()));
    // Replaces message boxes with a function that does nothing, so that one cannot hold up the
    // run. The previous hook is put back at the end.
    const auto previous = os::SetMessageBoxHook([](const std::string&, const std::string&, os::MessageIcon) {});
    Tracks tracks;
    game.music->Release();
    // The recording device writes into the local track list, so the music has to be released
    // before this test returns.
    game.music->Create(std::make_shared<tvtest::RecordingAudio>(&tracks));
    menu.campaignFolder = "Frontier";
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        tracks.clear();
        game.soundOn = sound;
        game.musicOn = true;
        game.campaignLevel = 1;
        ASSERT_TRUE(menu.StartCampaignLevel());
        EXPECT_EQ(game.state, GameState::Briefing);
        EXPECT_EQ(game.map->voicePath, "Campaigns//Frontier//level1.mp3");
        // The round's start had a game track on channel 0; the briefing has the mission music.
        ASSERT_FALSE(tracks.empty());
        // The mission music must come last, because it replaces the track that the round's start
        // put on channel 0.
        EXPECT_EQ(tracks.back(), "Music//military.mp3");
        EXPECT_EQ(VoiceTracks(tracks), sound ? Tracks{"1:Campaigns//Frontier//level1.mp3"} : Tracks{});

        // Won: the end voice once, with the mission music again.
        tracks.clear();
        game.state = GameState::LevelWon;
        menu.UpdateLevelWon(5);
        // The second update must add no track, which shows that the sounds belong to entering the
        // screen and not to each frame.
        menu.UpdateLevelWon(5);
        Tracks expected = {"Music//military.mp3"};
        // With sound on, the voice is started before the music, so it goes to the front of the
        // expected list.
        if (sound) expected.insert(expected.begin(), "1:Campaigns//Frontier//level12.mp3");
        EXPECT_EQ(tracks, expected);
        menu.levelWonTick = 0;
    }
    game.music->Release();
    os::SetMessageBoxHook(previous);
}

TEST_F(Screens, TheFailedScreenRetriesOrSavesAndLeaves) {
    menu.campaignFolder = "Frontier";
    dir.Write("Campaigns/Frontier/one.map", MapHeader(1.11f, "One", 2, 1));
    game.campaignLevel = 3;
    game.state = GameState::LevelLost;
    menu.retryChoice = 0;
    menu.repeatTimer = 0;
    // Up and down wrap between the two lines; a held key repeats after 250 tick units.
    struct Step {
        int key;
        float step;
        int choice;
    } steps[] = {{kUp, 5, 1}, {kUp, 200, 1}, {kUp, 60, 1}, {kUp, 5, 0}, {kDown, 100, 0}, {kDown, 200, 0}, {kDown, 5, 1},
                 {kDown, 300, 1}, {kDown, 5, 0}};
    // The repeat time is checked before the step is taken off. After a move sets it to 250, steps
    // of 200 and 60 use it up without moving, and only the next update moves. Both keys share the
    // timer, so down does not act at once after up.
    for (const Step& s : steps) {
        game.keyState[size_t(s.key)] = 0x80;
        menu.UpdateLevelLost(s.step);
        game.keyState[size_t(s.key)] = 0;
        EXPECT_EQ(menu.retryChoice, s.choice);
    }

    // Both ticks start at a value other than zero, so the checks below can tell that a retry
    // clears them.
    game.stateChangeTick = game.pauseStartTick = 77;
    game.keyReleased[kReturn] = 1;
    menu.UpdateLevelLost(5);
    EXPECT_EQ(game.state, GameState::RoundOver) << "try again";
    EXPECT_EQ(game.stateChangeTick, 0u);
    EXPECT_EQ(game.pauseStartTick, 0u);
    // Trying again stores nothing; only leaving through the second line writes the progress.
    EXPECT_EQ(StoredProgress(dir, "Frontier"), "none");

    game.state = GameState::LevelLost;
    menu.retryChoice = 1;
    game.inputSlots[3].fireReleased = 1;
    menu.UpdateLevelLost(5);
    EXPECT_EQ(game.state, GameState::MainMenu);
    EXPECT_EQ(menu.currentItem, 1);
    // The level that was lost is stored, not the one after it, so the campaign can continue from
    // there.
    EXPECT_EQ(StoredProgress(dir, "Frontier"), "3");
}

TEST_F(Screens, AMissingCampaignLevelDoesNotStart) {
    dir.Write("Campaigns/Frontier/one.map", MapHeader(1.11f, "One", 2, 1));
    menu.campaignFolder = "Frontier";
    // Set beforehand to show that a failed start still clears this flag. The game's state is left
    // alone, so it is up to the caller to act on the false result.
    menu.levelWonStarted = true;
    game.campaignLevel = 2;
    game.state = GameState::LevelWon;
    EXPECT_FALSE(menu.StartCampaignLevel());
    EXPECT_FALSE(menu.levelWonStarted);
    EXPECT_EQ(game.state, GameState::LevelWon);
}

TEST_F(Screens, ThePleaseWaitPictureIsPresentedAtOnce) {
    ASSERT_EQ(globalState.device, device.get());
    // The counts are taken first, so the checks prove that the call draws and presents exactly one
    // frame by itself, without waiting for the normal frame loop.
    const uint32_t presents = device->PresentCount(), scenes = device->SceneCount();
    DrawPleaseWaitScreen();
    EXPECT_EQ(device->PresentCount(), presents + 1);
    EXPECT_EQ(device->SceneCount(), scenes + 1);
}

}  // namespace
