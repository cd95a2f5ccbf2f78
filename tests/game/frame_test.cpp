/*
 * Drives whole frames and single game ticks from a clock set by hand, and checks what each game
 * state lets through: keys, respawns, pauses, the end of a round, the camera and hints. Frame()
 * works out its step from the clock and handles the intro and the keys before any tick; Tick() is
 * called directly where only the world's rules matter. The table tests share one game, menu and
 * clock between their cases, so a case has to set again whatever an earlier one may have changed,
 * and network sessions are deleted before the next offline case.
 */
#include <gtest/gtest.h>

#include "frontend/intro_logo.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "platform/os/message_box.h"
#include "shell/particles/particle_system.h"
#include "game/frame_step.h"
#include "game_fixture.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/tank.h"

namespace {

constexpr int kEscape = 0x01;
constexpr int kTab = 0x0F;
constexpr int kReturn = 0x1C;

class FrameTest : public tvtest::GameFixture {
protected:
    // A frame `ms` milliseconds after the last one.
    void FrameAfter(uint32_t ms) {
        // The clock moves first, because the frame takes its step from the time since the last
        // one.
        clock.Advance(ms);
        game.Frame();
    }
    // The game keeps a plain pointer and the assignment frees nothing, so a test that loops
    // deletes the old session before asking for another.
    NetSession& Session(bool host, bool joined) {
        game.session = new NetSession;
        game.session->isHost = host;
        game.session->joined = joined;
        return *game.session;
    }
    // Past the start delay, so that respawns and the world step run.
    void StartRound() {
        game.state = GameState::Playing;
        // The delay is in seconds and the round start in milliseconds: 3000 ms have passed against
        // a delay of 2000.
        game.startDelay = 2;
        game.roundStartTick = clock.Ticks() - 3000;
    }
};

// Full slices of 5 are taken while at least 5 remains, and the rest is passed on even when it is
// 0. So 10 gives 5, 5, 0, and a step of 0 still runs one tick.
TEST(FrameStepTest, SlicesTheStepIntoTicksOfAtMostFive) {
    struct Case {
        float step;
        std::vector<float> ticks;
    } cases[] = {
        {12, {5, 5, 2}}, {10, {5, 5, 0}}, {4.9f, {4.9f}}, {0, {0}}, {5, {5, 0}}, {17.5f, {5, 5, 5, 2.5f}},
    };
    for (const Case& c : cases) {
        std::vector<float> ticks;
        ForEachTickSlice(c.step, [&](float dt) { ticks.push_back(dt); });
        EXPECT_EQ(ticks, c.ticks) << c.step;
    }
}

// The rows build on one another, starting from a smoothed step of 5. A frame outside the main menu
// keeps 95% of the old value and adds 5% of the raw step; at 0 ms that leaves 5.6825 * 0.95 =
// 5.398375.
TEST_F(FrameTest, SmoothsTheStepOutsideTheMainMenu) {
    // 50 ms is a raw step of 12 tick units.
    struct Case {
        GameState state;
        uint32_t ms;
        float smoothed;  // after the frame
    } cases[] = {
        {GameState::MainMenu, 50, 5.0f},          // the main menu uses the raw step and keeps the smoothed one
        {GameState::ColourSelect, 50, 5.35f},     // 5 * 0.95 + 12 * 0.05
        {GameState::Playing, 50, 5.6825f},        // 5.35 * 0.95 + 0.6
        {GameState::MainMenu, 500, 5.6825f},
        {GameState::Playing, 0, 5.398375f},       // resumes from the kept value
    };
    for (const Case& c : cases) {
        game.state = c.state;
        FrameAfter(c.ms);
        EXPECT_FLOAT_EQ(smoothedStep, c.smoothed) << int(c.state);
    }
    // In the main menu the raw step comes back unchanged, whatever the smoothed value is.
    EXPECT_FLOAT_EQ(FrameStep(12, GameState::MainMenu), 12);
}

TEST_F(FrameTest, EscapeActsByState) {
    struct Case {
        GameState before;
        GameState after;
        bool handled;
        int currentItem;
    } cases[] = {
        {GameState::MainMenu, GameState::MainMenu, false, 2},
        {GameState::Briefing, GameState::MainMenu, true, 1},
        {GameState::ColourSelect, GameState::MainMenu, true, 1},
        {GameState::PlayerSetup, GameState::ColourSelect, true, 2},
        {GameState::Playing, GameState::Playing, true, 45},
        {GameState::LevelWon, GameState::LevelWon, false, 2},
        {GameState::MissionEnding, GameState::MissionEnding, false, 2},
        {GameState::LevelLost, GameState::LevelLost, false, 2},
        {GameState::RoundOver, GameState::RoundOver, false, 2},
    };
    // The credits screen takes Escape itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        game.state = c.before;
        // Keeps RoundOver and MissionEnding from moving on by themselves during the 20 ms frame,
        // so a change of state can only come from Escape.
        game.stateChangeTick = clock.Ticks();  // a round that has just ended
        menu.currentItem = 2;
        menu.repeatTimer = 0;
        menu.pauseMenuShown = false;
        game.pauseStartTick = 0;
        game.scoreboardShown = true;
        game.keyReleased[kEscape] = 1;
        // The pause menu and the mission-failed screen act on a fire press that is left set.
        const int firing = c.before == GameState::LevelLost ? 0 : c.before == GameState::Playing ? 4 : Game::kInputSlots;
        // While playing, only the first four slots are pressed. Escape clears exactly those, and a
        // press in a later slot would survive and make the newly opened pause menu act at once.
        for (int i = 0; i < Game::kInputSlots; ++i) game.inputSlots[i].fireReleased = i < firing;
        FrameAfter(20);

        EXPECT_EQ(game.state, c.after);
        // A handled Escape is used up, while an ignored one stays set. The hidden scoreboard and
        // the changed menu item below follow the same division.
        EXPECT_EQ(game.keyReleased[kEscape], c.handled ? 0 : 1);
        EXPECT_EQ(game.scoreboardShown, !c.handled);
        EXPECT_EQ(menu.currentItem, c.currentItem);
        for (int i = 0; i < Game::kInputSlots; ++i)
            EXPECT_EQ(game.inputSlots[i].fireReleased, i < firing && !(c.handled && i < 4)) << i;
        bool paused = c.before == GameState::Playing;
        EXPECT_EQ(menu.pauseMenuShown, paused);
        // The pause starts at this frame's tick, after the 20 ms have been added. Other states
        // leave it at 0.
        EXPECT_EQ(game.pauseStartTick, paused ? clock.Ticks() : 0u);
        // The pause menu, updated in the same frame with nothing held, lets the next press act.
        EXPECT_EQ(menu.repeatTimer, 0.0f);
    }
}

// A second Escape puts the selection back on item 45 but must not restart the pause. A later pause
// start would let the 5 seconds already spent in the pause count as played time.
TEST_F(FrameTest, EscapeWhilePausedKeepsThePauseStart) {
    game.state = GameState::Playing;
    game.keyReleased[kEscape] = 1;
    FrameAfter(20);
    uint32_t pausedAt = clock.Ticks();
    menu.currentItem = 46;
    game.keyReleased[kEscape] = 1;
    FrameAfter(5000);
    EXPECT_EQ(game.pauseStartTick, pausedAt);
    EXPECT_EQ(menu.currentItem, 45);
}

TEST_F(FrameTest, TabTogglesTheScoreboardOnlyInANetworkRound) {
    struct Case {
        GameState state;
        bool session;
        bool shown;
    } cases[] = {
        {GameState::Playing, true, true}, {GameState::Playing, false, false}, {GameState::ColourSelect, true, false}};
    for (const Case& c : cases) {
        game.state = c.state;
        // The session is made only when none exists, and the offline row deletes it, so the three
        // rows can follow one another in this order.
        if (c.session && !game.session) Session(true, false);
        if (!c.session) {
            delete game.session;
            game.session = nullptr;
        }
        game.scoreboardShown = false;
        game.keyReleased[kTab] = 1;
        FrameAfter(20);
        // Tab is used up even where it toggles nothing, so an early press cannot open the
        // scoreboard later.
        EXPECT_EQ(game.keyReleased[kTab], 0);
        EXPECT_EQ(game.scoreboardShown, c.shown) << int(c.state) << c.session;
    }
}

TEST_F(FrameTest, TheGameTickRunsInPlayAndInANetworkLobby) {
    // A respawn that has come due shows whether the frame ran a game tick.
    struct Case {
        GameState state;
        bool host;
        bool paused;
        bool ticks;
    } cases[] = {
        {GameState::Playing, false, false, true},      {GameState::MissionEnding, false, false, true},
        {GameState::RoundOver, false, false, true},    {GameState::ColourSelect, true, false, true},
        {GameState::ColourSelect, false, false, false}, {GameState::ColourSelect, true, true, false},
        {GameState::MainMenu, false, false, false},    {GameState::Briefing, false, false, false},
        {GameState::PlayerSetup, false, false, false}, {GameState::LevelWon, false, false, false},
        {GameState::LevelLost, false, false, false},   {GameState::Credits, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        // Removes the tank of the previous case, whose respawn may still be pending.
        game.ClearWorld();
        if (c.host) Session(true, false);
        Tank* tank = AddTank(0, 0, false);
        // Due at the current tick, and so overdue by 20 ms when the frame runs. A tick sets it to
        // 0 and a frame without a tick leaves it.
        tank->respawnTick = clock.Ticks();
        game.state = c.state;
        // Mission ending and round over are timed from here. A fresh tick keeps them in their
        // state for this frame.
        game.stateChangeTick = clock.Ticks();
        menu.pauseMenuShown = c.paused;
        FrameAfter(20);
        EXPECT_EQ(tank->respawnTick == 0, c.ticks);
        delete game.session;
        game.session = nullptr;
    }
}

TEST_F(FrameTest, TheIntroHoldsTheFrameUntilFinishedOrSkipped) {
    game.introLogo = new IntroLogo;
    // Tab serves as a probe: an ordinary frame uses it up, so a Tab still set shows that the frame
    // stopped at the intro.
    game.keyReleased[kTab] = 1;
    FrameAfter(20);
    ASSERT_NE(game.introLogo, nullptr);
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(game.keyReleased[kTab], 1);  // the frame ended at the intro

    game.keyReleased[kReturn] = 1;
    // Cleared so that the 250 found after the frame must come from the skip. It keeps the menu
    // from acting at once on the same press.
    menu.repeatTimer = 0;
    FrameAfter(20);
    EXPECT_EQ(game.introLogo, nullptr);
    EXPECT_EQ(game.keyReleased[kReturn], 0);
    EXPECT_TRUE(menu.visible);
    EXPECT_EQ(menu.repeatTimer, 250.0f);
    // The frame that ends the intro stops there too. Ordinary key handling starts with the next
    // one.
    EXPECT_EQ(game.keyReleased[kTab], 1);

    FrameAfter(20);
    EXPECT_EQ(game.keyReleased[kTab], 0);

    game.introLogo = new IntroLogo;
    game.introLogo->finished = true;  // an intro that ran to its end
    FrameAfter(20);
    EXPECT_EQ(game.introLogo, nullptr);
}

TEST_F(FrameTest, TheRoundOverStepMovesOnTenSecondsAfterTheRoundEnded) {
    // The maps of the rotation do not exist, so each load fails and the game returns to the menu.
    menu.rotation.mapListFlag = 1;
    menu.rotation.mapNames = {"alpha", "beta"};
    struct Case {
        uint32_t sinceEnd;
        bool movesOn;
    } cases[] = {{0, false}, {9999, false}, {10000, false}, {10001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceEnd);
        AddTank(0, 0, true);
        game.state = GameState::RoundOver;
        game.nextMapRequested = true;
        // The second of two maps is current, so moving on has to wrap around to index 0.
        menu.rotation.current = 1;
        menu.currentItem = 0;
        // The frame adds 20 ms, which is allowed for here: at the test, exactly `sinceEnd` ms have
        // passed. 10000 is not enough and 10001 is, so the comparison is strict.
        game.stateChangeTick = clock.Ticks() + 20 - c.sinceEnd;
        FrameAfter(20);
        EXPECT_EQ(game.nextMapRequested, !c.movesOn);
        EXPECT_EQ(menu.rotation.current, c.movesOn ? 0u : 1u);
        EXPECT_EQ(game.state, c.movesOn ? GameState::MainMenu : GameState::RoundOver);
        EXPECT_EQ(menu.currentItem, c.movesOn ? 1 : 0);
        // Nothing of the old world outlives a failed load.
        EXPECT_EQ(game.tanks.empty(), c.movesOn);
        // The rows that do not move on keep their tank, which would otherwise be counted in the
        // next case.
        game.ClearWorld();
    }
}

TEST_F(FrameTest, ARetriedRoundMovesOnAtOnce) {
    // A state-change tick of 0 passes the 10 s test even in the program's first seconds.
    clock.Set(3000);
    // The clock was set by hand, so the last frame is set to match and the step stays at 20 ms.
    game.lastFrameTick = 3000;
    game.state = GameState::RoundOver;
    game.nextMapRequested = true;
    // Only 3020 ms are on the clock when the frame runs, so plain subtraction would not reach 10
    // s. The value 0 has to be treated as due.
    game.stateChangeTick = 0;
    FrameAfter(20);
    EXPECT_FALSE(game.nextMapRequested);
    EXPECT_EQ(game.state, GameState::MainMenu);
}

TEST_F(FrameTest, ARotationNameOutsideTheMapsFolderIsRefused) {
    std::vector<std::string> shown;
    // Collects the text in place of a real message box, so the refusal can be compared word for
    // word.
    os::SetMessageBoxHook([&](const std::string&, const std::string& text, os::MessageIcon) { shown.push_back(text); });
    menu.rotation.mapListFlag = 1;
    menu.rotation.mapNames = {"..//..//secret"};
    game.state = GameState::RoundOver;
    game.nextMapRequested = true;
    FrameAfter(20);
    // The hook refers to the local `shown`, so it is removed before that goes out of scope.
    os::SetMessageBoxHook(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"Cannot load map Maps//..//..//secret.map"});
    EXPECT_EQ(game.state, GameState::MainMenu);
}

// Tanks with ids 3, 1, 5 and 6 have humans at index 0 and 2, and the later one wins. Without a
// human the last tank of colour 0 is taken, and without that the id stays -1.
TEST_F(FrameTest, FindsTheLocalTank) {
    struct TankSpec {
        int id, colour;
        bool human;
    };
    struct Case {
        const char* what;
        std::vector<TankSpec> tanks;
        int expected;  // index in the tank list, -1 for none
    } cases[] = {
        {"the last human", {{3, 3, true}, {1, 1, false}, {5, 5, true}, {6, 6, false}}, 2},
        {"else the last of colour 0", {{0, 0, false}, {1, 1, false}, {2, 0, false}}, 2},
        {"none", {{1, 1, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ClearWorld();
        game.localTankId = -1;
        for (const TankSpec& t : c.tanks) AddTank(t.id, t.colour, t.human);
        game.FindLocalTank();
        EXPECT_EQ(game.localTank, c.expected < 0 ? nullptr : game.tanks[c.expected]);
        EXPECT_EQ(game.localTankId, c.expected < 0 ? -1 : c.tanks[c.expected].id);
    }

    // Offline, a local tank once chosen stays.
    Tank* kept = game.tanks[0];
    // The human added next would win a fresh search, so keeping this computer tank shows that no
    // new search is made.
    game.localTank = kept;
    AddTank(2, 0, true);
    game.FindLocalTank();
    EXPECT_EQ(game.localTank, kept);

    // A host resolves the id it was given; a client leaves the local tank to the network tick.
    Session(true, false);
    game.localTankId = 2;
    game.FindLocalTank();
    EXPECT_EQ(game.localTank, game.tanks[1]);
    game.session->isHost = false;
    game.session->joined = true;
    // Id 1 belongs to the first tank. The pointer still names the second, so the client did not
    // resolve the id.
    game.localTankId = 1;
    game.FindLocalTank();
    EXPECT_EQ(game.localTank, game.tanks[1]);
}

// At 1000 ms the ending still shows and at 1001 it is over. The mission's result then chooses
// between the won and the lost state.
TEST_F(FrameTest, TheMissionEndingShowsForOneSecond) {
    for (bool won : {true, false}) {
        game.state = GameState::MissionEnding;
        game.missionWon = won;
        game.stateChangeTick = clock.Ticks();
        clock.Advance(1000);
        game.Tick(5);
        EXPECT_EQ(game.state, GameState::MissionEnding);
        clock.Advance(1);
        game.Tick(5);
        EXPECT_EQ(game.state, won ? GameState::LevelWon : GameState::LevelLost);
    }
}

// Both limits are strict: 2000 ms is too early and 2001 is enough. The last two rows tick twice
// after 4 s, when both voices would be due, so their silence comes from the sound switch or the
// session alone.
TEST_F(FrameTest, VictoryVoicesFollowTheRoundEnd) {
    struct Case {
        const char* what;
        int tanks;
        bool sound;
        bool network;
        std::vector<uint32_t> ticksAfterEnd;
        bool first, second;
    } cases[] = {
        {"not before 2 s", 2, true, false, {2000}, false, false},
        {"first after 2 s", 2, true, false, {2001}, true, false},
        {"second after 4 s", 2, true, false, {2001, 4001}, true, true},
        {"second waits for two tanks", 1, true, false, {2001, 4001}, true, false},
        {"sound effects off", 2, false, false, {4001, 4002}, false, false},
        {"offline only", 2, true, true, {4001, 4002}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ClearWorld();
        for (int i = 0; i < c.tanks; ++i) AddTank(i, i, false);
        if (c.network) Session(true, false);
        game.state = GameState::RoundOver;
        game.soundOn = c.sound;
        game.firstVictoryVoicePlayed = game.secondVictoryVoicePlayed = false;
        uint32_t end = clock.Ticks();
        game.stateChangeTick = end;
        for (uint32_t t : c.ticksAfterEnd) {
            // Times are set from the round's end and not added up, so 4001 means 4001 ms after the
            // end even when an earlier tick ran at 2001.
            clock.Set(end + t);
            game.Tick(5);
        }
        EXPECT_EQ(game.firstVictoryVoicePlayed, c.first);
        EXPECT_EQ(game.secondVictoryVoicePlayed, c.second);
        delete game.session;
        game.session = nullptr;
    }
}

// Offline and on a host the upgrade cursor goes back to 0, while a client ends the respawn but
// leaves the cursor at 7. Only a host with a human tank also closes the menu and queues an event,
// whose second word here is 3.
TEST_F(FrameTest, RespawnsEndByRole) {
    struct Case {
        const char* what;
        bool host, client, human;
        int cursor;
        bool menuClosed;
        bool event;
    } cases[] = {
        {"offline", false, false, true, 0, false, false},
        {"host, human", true, false, true, 0, true, true},
        {"host, computer", true, false, false, 0, false, false},
        {"client", false, true, true, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ClearWorld();
        if (c.host || c.client) Session(c.host, c.client);
        StartRound();
        Tank* tank = AddTank(3, 3, c.human);
        tank->menuOpen = true;
        tank->controller->upgradeCursor = 7;
        tank->respawnTick = clock.Ticks() - 1;
        game.Tick(5);
        EXPECT_EQ(tank->respawnTick, 0u);
        EXPECT_EQ(tank->controller->upgradeCursor, c.cursor);
        EXPECT_EQ(tank->menuOpen, !c.menuClosed);
        EXPECT_EQ(tank->menuDismissed, c.menuClosed);
        std::vector<NetEvent*> events = game.session ? game.session->eventsToAllUnreliable : std::vector<NetEvent*>{};
        // An assertion and not an expectation, since the lines below read the first event and
        // would fail on an empty list.
        ASSERT_EQ(events.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(events[0]->words[0], 20);
            EXPECT_EQ(events[0]->words[1], 3);
            EXPECT_EQ(events[0]->words[2], 0);
        }
        delete game.session;
        game.session = nullptr;
    }
}

// With 10 s of the 20 left, hp is 100 * 10 / 20 = 50, and with 19 s left it is 5. From 20 s
// upwards the result would be 0 or less and is raised to 1, so a waiting tank never shows an empty
// bar.
TEST_F(FrameTest, RespawningTanksRefillOverTheirLastTwentySeconds) {
    struct Case {
        int msLeft;
        float hp;  // with a life value of 200
    } cases[] = {{0, 100}, {10000, 50}, {19000, 5}, {20000, 1}, {30000, 1}};
    StartRound();
    Tank* tank = AddTank(0, 0, true);
    tank->controller->lifeValue = 200;
    for (const Case& c : cases) {
        // One tank serves all rows, since even 0 ms left does not end the respawn: the tick has to
        // be past.
        tank->respawnTick = clock.Ticks() + c.msLeft;
        game.Tick(5);
        EXPECT_NE(tank->respawnTick, 0u) << c.msLeft;
        EXPECT_NEAR(tank->hp, c.hp, 0.01f) << c.msLeft;
    }
}

TEST_F(FrameTest, TheStartDelayHoldsRespawns) {
    game.state = GameState::Playing;
    game.startDelay = 2;
    // Exactly the delay of 2 s has passed, which still holds the respawn although it is due. One
    // more millisecond releases it.
    game.roundStartTick = clock.Ticks() - 2000;
    Tank* tank = AddTank(0, 0, true);
    tank->respawnTick = clock.Ticks() - 1;
    game.Tick(5);
    EXPECT_NE(tank->respawnTick, 0u);
    clock.Advance(1);
    game.Tick(5);
    EXPECT_EQ(tank->respawnTick, 0u);
}

TEST_F(FrameTest, AnOfflinePauseStopsTheRespawnClock) {
    StartRound();
    Tank* tank = AddTank(0, 0, true);
    tank->controller->lifeValue = 200;
    tank->respawnTick = clock.Ticks() + 10000;
    game.pauseStartTick = clock.Ticks();
    menu.pauseMenuShown = true;
    // The clock is now 20 s past the respawn. Offline, time is taken from the pause start, so 10 s
    // are still left and hp is 50.
    clock.Advance(30000);
    game.Tick(5);
    // Shown as at the moment of pausing, and not ended.
    EXPECT_NE(tank->respawnTick, 0u);
    EXPECT_NEAR(tank->hp, 50, 0.01f);

    // A network game goes on under the pause menu.
    Session(false, true);
    game.Tick(5);
    EXPECT_EQ(tank->respawnTick, 0u);
}

TEST_F(FrameTest, DeadParticleSystemsAreRemovedWhilePlaying) {
    auto* dead = NewParticles();
    dead->alive = false;
    auto* alive = NewParticles();
    game.particles = {dead, alive};
    game.state = GameState::RoundOver;
    game.Tick(5);
    // After the round the dead system stays in the list. It is removed by the first tick back in
    // play.
    EXPECT_EQ(game.particles.size(), 2u);
    game.state = GameState::Playing;
    game.Tick(5);
    EXPECT_EQ(game.particles, decltype(game.particles){alive});
}

TEST(HudMessageTest, MessagesExpireAfterTenSeconds) {
    std::vector<HudMessage> messages = {{"a", 1000}, {"b", 5000}, {"c", 4999}, {"d", 8000}};
    // At 15000 the ages are 14000, 10000, 10001 and 7000 ms. Only those above 10000 go, and the
    // rest keep their order.
    ExpireHudMessages(messages, 15000, 10);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "b");  // exactly 10 s old stays
    EXPECT_EQ(messages[1].text, "d");
}

TEST_F(FrameTest, TheCameraFollowsTheLocalTankOnAScrollingMap) {
    GameMap map{nullptr, nullptr};
    // The height becomes the camera's y, while x and z come from the tank: {30, 220, -40}.
    map.gameViewHeight = 220;
    game.map = &map;
    Tank* tank = AddTank(0, 0, true);
    tank->position = {30, 0, -40};
    game.localTank = tank;
    Camera& camera = globalState.camera;
    struct Case {
        bool scrolling;
        uint32_t respawnTick;
        math::Vec3 target, pending;  // while the camera shakes
    } cases[] = {
        {false, 0, {1, 2, 3}, {4, 5, 6}},
        // A living tank is glided after: a shake keeps the new target for later.
        {true, 0, {1, 2, 3}, {30, 220, -40}},
        // A tank waiting to respawn is jumped to, shake or not.
        {true, 9000, {30, 220, -40}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.scrolling) * 10000 + int(c.respawnTick));
        map.scrolling = c.scrolling;
        tank->respawnTick = c.respawnTick;
        // A running shake separates the two ways of following: gliding writes only the pending
        // target, and jumping writes the target itself. Both are set again for each row, so an
        // untouched one can be recognised.
        camera.shakeTimer = 100;
        camera.target = {1, 2, 3};
        camera.pendingTarget = {4, 5, 6};
        game.FollowLocalTank();
        EXPECT_EQ(camera.target, c.target);
        EXPECT_EQ(camera.pendingTarget, c.pending);
    }
    // The camera is global and would carry the shake into later tests.
    camera.shakeTimer = 0;
    game.localTank = nullptr;
    // The map is a local object, so the game has to let go of it before the test returns.
    game.map = nullptr;
}

TEST_F(FrameTest, EnterDismissesTheCampaignHintForTheRound) {
    GameMap map{nullptr, nullptr};
    map.hints.emplace_back();
    game.map = &map;
    StartRound();
    // Points into the hint list, so nothing may be added to that list while the hint is active.
    game.activeHint = &map.hints[0];
    // The hint reacts to the key being held and not to its release. The key is let go by hand
    // afterwards.
    game.keyState[kReturn] = 0x80;
    game.Tick(5);
    game.keyState[kReturn] = 0;
    EXPECT_EQ(game.activeHint, nullptr);
    // The hint itself is hidden as well, so a later tick cannot bring it back in this round.
    EXPECT_EQ(map.hints[0].visible, 0);
    game.map = nullptr;
}

TEST_F(FrameTest, AHintInViewIsShownButNotUnderThePauseMenu) {
    GameMap map{nullptr, nullptr};
    map.hints.emplace_back(nullptr, "Gold!", 0, 0, 0, 0, MapHint::kMapHintKind);
    game.map = &map;
    game.campaignLevel = 1;
    Camera& camera = globalState.camera;
    // The camera is global, so the whole of it is copied and put back at the end.
    const Camera saved = camera;
    // The view spans -50 to 50 on both axes, which contains the hint at the origin.
    camera.viewMinX = camera.viewMinZ = -50;
    camera.viewMaxX = camera.viewMaxZ = 50;
    StartRound();
    game.pauseStartTick = clock.Ticks();
    menu.pauseMenuShown = true;
    // A network game goes on under the pause menu, but the hint stays hidden there too. The
    // session of the second pass remains, so the last tick shows the hint in a network game.
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        if (network) Session(true, true);
        game.Tick(5);
        EXPECT_EQ(game.activeHint, nullptr);
    }
    menu.pauseMenuShown = false;
    game.Tick(5);
    EXPECT_EQ(game.activeHint, &map.hints[0]);
    camera = saved;
    game.activeHint = nullptr;
    game.map = nullptr;
}

// Each row first ticks under the pause menu and then without it, with the ending condition already
// met. Offline, the first tick must change nothing. The time limit leads to sudden death and not
// to a new state, which is why that row stays in Playing.
TEST_F(FrameTest, AnOfflinePauseHoldsTheRoundsEndButANetworkOneDoesNot) {
    GameMap map{nullptr, nullptr};
    map.options.timeLimit = 10;
    game.map = &map;
    struct Case {
        const char* name;
        int campaignLevel;
        int baseTeams;  // 1: every base of one team
        bool network;
        GameState paused, resumed;
    } cases[] = {
        {"a base victory", 0, 1, false, GameState::Playing, GameState::RoundOver},
        {"the time limit", 0, 2, false, GameState::Playing, GameState::Playing},
        {"a mission's gold gathered", 1, 2, false, GameState::Playing, GameState::MissionEnding},
        {"a network base victory", 0, 1, true, GameState::RoundOver, GameState::RoundOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.ClearWorld();
        // The time limit row switches this on, and the rows after it expect it off.
        game.suddenDeath = false;
        game.campaignLevel = c.campaignLevel;
        map.campaign.winCondition = kWinGather;
        map.campaign.goldTarget = 100;
        if (c.network) Session(true, true);
        Tank* tank = AddTank(0, 0, true);
        // Above the target of 100, so the mission is won at once. In the rows with campaign level
        // 0 the gold has no effect.
        tank->controller->gold = 200;
        // The team is the index modulo `baseTeams`: with 1 both bases are team 0 and the round is
        // won, with 2 they are teams 0 and 1 and neither side has won.
        for (int team = 0; team < 2; ++team)
            game.bases.push_back(new Base({}, 10.0f * team, 0, 10, team % c.baseTeams, team, &map, 100, 0, ~team));
        StartRound();
        game.roundStartTick = clock.Ticks() - 20000;  // 10 s past the limit
        // The pause begins after the limit has passed, so stopping the clock alone would not be
        // enough: the pause itself has to hold the check.
        game.pauseStartTick = clock.Ticks();
        menu.pauseMenuShown = true;
        game.Tick(5);
        EXPECT_EQ(game.state, c.paused);
        EXPECT_FALSE(game.suddenDeath);
        menu.pauseMenuShown = false;
        game.Tick(5);
        EXPECT_EQ(game.state, c.resumed);
        // Only two base teams outside the campaign reach sudden death. The mission row ends first
        // and the others are decided by their bases.
        EXPECT_EQ(game.suddenDeath, c.baseTeams == 2 && c.campaignLevel == 0);
        delete game.session;
        game.session = nullptr;
    }
    // The bases were built with a pointer to the local map, so they go before it does.
    game.ClearWorld();
    game.map = nullptr;
}

}  // namespace
