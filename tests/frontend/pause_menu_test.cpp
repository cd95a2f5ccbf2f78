// The pause menu: moving through its ring and confirmations, resuming with the clocks moved on,
// quitting to the main menu and leaving the game.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "net/net_session.h"
#include "platform/session/loopback.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace {

using namespace menutest;

// Drives the pause menu through simulated key states and checks the item, game state, clocks and
// session it leaves behind. The constructor opens the menu on item 45 in a running game. Hold and
// Select then feed one key each into UpdatePauseMenu, while Join swaps in a loopback session,
// since the menu behaves differently for offline players, hosts and clients. Tests set currentItem
// directly to start from a given entry.
class PauseMenu : public MenuFixture {
protected:
    PauseMenu() {
        menu.pauseMenuShown = true;
        menu.currentItem = 45;
        game.state = GameState::Playing;
    }
    void Hold(int key, float step = 5) {
        game.keyState[size_t(key)] = 0x80;
        menu.UpdatePauseMenu(step);
        game.keyState[size_t(key)] = 0;
    }
    void Select() {
        game.keyReleased[kReturn] = 1;
        menu.UpdatePauseMenu(5);
    }
    // The game holds the session by raw pointer, so the previous one is deleted before it is
    // replaced. A host is marked as not joined and a client as joined.
    void Join(bool host) {
        delete game.session;
        game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
        game.session->isHost = host;
        game.session->joined = !host;
    }
};

// The offline cases must come first, because the session made by Join stays for the cases after
// it. A client steps over item 46: down from 45 gives 47.
TEST_F(PauseMenu, DirectionsWalkTheRingAndAClientNeverRestsOnRestart) {
    struct Case {
        bool client;
        int key;
        std::vector<int> seen;
    } cases[] = {
        {false, kDown, {46, 47, 48, 45}},
        {false, kUp, {48, 47, 46, 45}},
        {true, kDown, {47, 48, 45, 47}},
        {true, kUp, {48, 47, 45, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        if (c.client) Join(false);
        menu.currentItem = 45;
        for (int expected : c.seen) {
            menu.repeatTimer = 0;
            Hold(c.key);
            EXPECT_EQ(menu.currentItem, expected);
            EXPECT_EQ(menu.repeatTimer, 250.0f);
        }
    }
    // Held, the next step waits out the repeat time; let go, the next press acts at once.
    menu.currentItem = 47;
    // The last loop step left 250 in the timer, and two holds of 100 leave 50, so the item stays
    // at 47. The update without a key then drops the timer to zero.
    Hold(kDown, 100);
    Hold(kDown, 100);
    EXPECT_EQ(menu.currentItem, 47);
    menu.UpdatePauseMenu(5);
    EXPECT_EQ(menu.repeatTimer, 0.0f);
    Hold(kDown);
    EXPECT_EQ(menu.currentItem, 48);
}

// Items 47 and 48 open the questions at 49 and 51. One step away from either and a select goes
// back to the item that asked, with the game still running.
TEST_F(PauseMenu, EachConfirmationAsksBeforeItActs) {
    struct Case {
        int from;
        std::vector<int> keys;  // then select
        int to;
    } cases[] = {
        {47, {}, 49}, {48, {}, 51}, {49, {kDown}, 47}, {51, {kUp}, 48},
    };
    for (const Case& c : cases) {
        menu.currentItem = c.from;
        if (c.from == 49 || c.from == 51) {
            // Clears any repeat delay left by an earlier hold, so the key moves the selection at
            // once.
            menu.repeatTimer = 0;
            for (int key : c.keys) Hold(key);
        }
        Select();
        EXPECT_EQ(menu.currentItem, c.to) << c.from;
        EXPECT_TRUE(menu.pauseMenuShown);
        EXPECT_EQ(game.state, GameState::Playing);
    }
}

TEST_F(PauseMenu, RestartingStartsTheRoundAgainAndClosesTheMenu) {
    game.map = new GameMap(nullptr, nullptr);
    game.roundOver = true;
    // A stale start tick and a finished round make the reset visible.
    game.roundStartTick = 5;
    menu.currentItem = 46;
    Select();
    EXPECT_FALSE(menu.pauseMenuShown);
    EXPECT_EQ(menu.currentItem, 0);
    EXPECT_EQ(game.state, GameState::Playing);
    EXPECT_FALSE(game.roundOver);
    EXPECT_EQ(game.roundStartTick, kStart);
}

// The pause lasts 30000 ticks, so a round start of kStart - 1000 becomes kStart + 29000 and a
// respawn at kStart + 5000 becomes kStart + 35000. A respawn tick of zero means the tank is not
// waiting and must stay zero.
TEST_F(PauseMenu, ResumingOfflineMovesTheRoundClockAndRespawnsOnByThePause) {
    Tank* waiting = AddTank(0, 0, true);
    Tank* playing = AddTank(1, 1, false);
    waiting->respawnTick = kStart + 5000;
    game.roundStartTick = kStart - 1000;
    game.pauseStartTick = kStart;
    clock.Advance(30000);
    Select();
    EXPECT_FALSE(menu.pauseMenuShown);
    EXPECT_EQ(menu.currentItem, 0);
    EXPECT_EQ(game.roundStartTick, kStart + 29000);
    EXPECT_EQ(waiting->respawnTick, kStart + 35000);
    EXPECT_EQ(playing->respawnTick, 0u);
    EXPECT_EQ(game.pauseStartTick, 0u);

    // A network game went on meanwhile.
    Join(true);
    menu.pauseMenuShown = true;
    menu.currentItem = 45;
    // Sets up the same 30000-tick pause again; with a session present, neither clock may shift a
    // second time.
    game.pauseStartTick = kStart;
    Select();
    EXPECT_FALSE(menu.pauseMenuShown);
    EXPECT_EQ(game.roundStartTick, kStart + 29000);
    EXPECT_EQ(waiting->respawnTick, kStart + 35000);
}

TEST_F(PauseMenu, QuittingKeepsTheCampaignsProgressAndTheSession) {
    dir.Write("Campaigns/Frontier/one.map", MapHeader(1.11f, "One", 2, 1));
    menu.campaignFolder = "Frontier";
    game.campaignLevel = 4;
    game.teamGame = true;
    Join(false);
    menu.currentItem = 49;
    game.keyReleased[kEscape] = 1;
    Select();
    EXPECT_EQ(game.state, GameState::MainMenu);
    EXPECT_EQ(menu.currentItem, 1);
    EXPECT_FALSE(menu.pauseMenuShown);
    EXPECT_FALSE(game.teamGame);
    EXPECT_EQ(game.keyReleased[kEscape], 0);
    ASSERT_NE(game.session, nullptr);
    EXPECT_FALSE(game.session->joined);
    std::vector<uint8_t> saved;
    ASSERT_TRUE(os::ReadFile(dir / "Campaigns/Frontier/save.dat", saved));
    // The campaign level, 4, is stored as four bytes, lowest first.
    EXPECT_EQ(saved, (std::vector<uint8_t>{4, 0, 0, 0}));

    // Leaving the game ends the session first.
    menu.pauseMenuShown = true;
    // Accepting at 49 kept the session object and just cleared joined; accepting at 51 must remove
    // the session itself.
    menu.currentItem = 51;
    Select();
    EXPECT_EQ(game.session, nullptr);
}

}  // namespace
