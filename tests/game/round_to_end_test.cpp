// Whole rounds of computer players on the shipped maps and the campaign's first level, driven by
// the frame driver at a fixed frame time on the headless device, until each round is decided.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "frontend/front_end_menu.h"
#include "platform/os/message_box.h"
#include "support/temp_dir.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/tank.h"
#include "frontend/hud.h"
#include "game_fixture.h"

namespace {

constexpr uint32_t kFrameMs = 20;
// Sudden death drops every base to 1 hit point: the last bases fall soon after the time limit.
constexpr uint32_t kSuddenDeathBoundMs = 10 * 60 * 1000;
// What a round may hold at once: far above a round's needs, far below a runaway.
constexpr size_t kMaxProjectiles = 3000, kMaxShips = 300, kMaxMinerals = 3000, kMaxCrates = 100,
                 kMaxParticles = 3000, kMaxFloatingTexts = 500;

class RoundToEnd : public tvtest::GameFixture {
protected:
    RoundToEnd() {
        previous = os::SetMessageBoxHook(
            [this](const std::string&, const std::string& text, os::MessageIcon) { boxes.push_back(text); });
        game.LoadGameData();
    }
    ~RoundToEnd() override { os::SetMessageBoxHook(previous); }

    // Frames until the round is decided or the bound of game time is passed; false on the bound.
    // Checks the object counts on every frame.
    bool PlayUntil(const std::function<bool()>& decided, uint32_t boundMs, uint32_t& playedMs) {
        playedMs = 0;
        while (!decided()) {
            if (playedMs > boundMs) return false;
            clock.Advance(kFrameMs);
            game.Frame();
            playedMs += kFrameMs;
            if (game.projectiles.size() > kMaxProjectiles || game.ships.size() > kMaxShips ||
                game.minerals.size() > kMaxMinerals || game.crates.size() > kMaxCrates ||
                game.particles.size() > kMaxParticles || game.floatingTexts.size() > kMaxFloatingTexts ||
                game.tanks.size() > 8) {
                ADD_FAILURE() << "at " << playedMs << " ms: " << game.projectiles.size() << " shots, "
                              << game.ships.size() << " ships, " << game.minerals.size() << " nuggets, "
                              << game.crates.size() << " crates, " << game.particles.size() << " particle systems, "
                              << game.floatingTexts.size() << " floating texts, " << game.tanks.size() << " tanks";
                return false;
            }
        }
        return true;
    }

    tvtest::ScopedCwd cwd{TV_DATA_DIR};
    std::vector<std::string> boxes;
    os::MessageBoxHook previous;
};

// Outside campaigns a round of computer players ends in a base victory, at the latest in sudden
// death after the time limit: state 9 with every base in one team, the same map to come again.
TEST_F(RoundToEnd, EveryShippedMapEndsInABaseVictory) {
    for (const char* path : {"Maps//crossroads.map", "Maps//ringworld.map", "Maps//supersize.map", "Maps//viaducts.map"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(game.LoadMap(path));
        game.campaignLevel = 0;
        menu.BeginGameSetup();
        // Nobody picks a device: the round starts as a round of the computer alone restarts.
        game.RestartRound();
        ASSERT_EQ(game.state, GameState::Playing);
        ASSERT_GE(game.tanks.size(), 2u);
        for (const TankController* c : game.controllers) ASSERT_TRUE(c->isAi);

        const uint32_t bound = uint32_t(game.map->options.timeLimit) * 1000 + kSuddenDeathBoundMs;
        uint32_t played = 0;
        const bool decided = PlayUntil([&] { return game.state == GameState::RoundOver; }, bound, played);
        ASSERT_TRUE(decided) << "undecided after " << played << " ms of game time (bound " << bound << " ms); "
                             << game.bases.size() << " bases left, sudden death " << game.suddenDeath;
        EXPECT_TRUE(game.roundOver);
        ASSERT_FALSE(game.bases.empty());
        const int team = game.bases.front()->team;
        for (const Base* b : game.bases) EXPECT_EQ(b->team, team);
        EXPECT_FALSE(game.nextMapRequested) << "the computer alone plays the same map again";
        EXPECT_EQ(game.suddenDeath, played > uint32_t(game.map->options.timeLimit) * 1000);
        std::printf("%s: %s after %.1f s of game time%s\n", path,
                    (game.ColourOwnerName(game.bases.front()->colour) + " has won a base victory").c_str(),
                    played / 1000.0, game.suddenDeath ? " (in sudden death)" : "");
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(game.quitRequested);
}

// The campaign's first level with the computer on every side ends by the mission's own
// conditions: won when the red base has fallen, lost when the green one has.
TEST_F(RoundToEnd, TheFirstCampaignLevelEndsByItsMission) {
    const char* path = "Campaigns//Frontier//level1.map";
    game.campaignLevel = 1;
    ASSERT_TRUE(game.LoadMap(path));
    menu.BeginGameSetup();
    for (const InputSlot*& binding : game.map->inputBinding) binding = nullptr;
    game.state = GameState::PlayerSetup;
    menu.UpdatePlayerSetup(5);  // a campaign level starts at once, with its own teams
    ASSERT_EQ(game.state, GameState::Playing);
    for (const TankController* c : game.controllers) ASSERT_TRUE(c->isAi);
    // A hint holds the round until a player dismisses it with Enter: here nobody would.
    for (MapHint& hint : game.map->hints) hint.visible = 0;

    const uint32_t bound = uint32_t(game.map->options.timeLimit) * 1000 + kSuddenDeathBoundMs;
    uint32_t played = 0;
    const bool decided = PlayUntil(
        [&] { return game.state == GameState::LevelWon || game.state == GameState::LevelLost; }, bound, played);
    ASSERT_TRUE(decided) << "undecided after " << played << " ms of game time (bound " << bound << " ms)";
    const auto standing = [&](int colour) {
        return std::any_of(game.bases.begin(), game.bases.end(), [&](const Base* b) { return b->colour == colour; });
    };
    if (game.state == GameState::LevelWon) {
        EXPECT_FALSE(standing(2)) << "won while the red base stands";
    } else {
        EXPECT_FALSE(standing(0)) << "lost while the green base stands";
    }
    std::printf("%s: the mission is %s after %.1f s of game time\n", path,
                game.state == GameState::LevelWon ? "won" : "lost", played / 1000.0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(game.quitRequested);
}

}  // namespace
