// A network round played by the real frame driver on both ends over the loopback session.
#include <gtest/gtest.h>

#include "net_game_fixture.h"
#include "support/small_map.h"

namespace {

using namespace nettest;

class NetRound : public NetGameTest {
protected:
    NetRound() {
        const smallmap::Square arena{
            .side = 100, .starts = {{{-20, 0, 0}, 0}, {{20, 0, 0}, 1}, {{0, 0, 20}, 2}}, .path = "Maps//arena.map"};
        map = arena.Build();
        map->options.timeLimit = 900;
        UseMap(host, map.get());
        host.session = Host("Hostess").release();
        host.StartRound();
        host.state = GameState::Playing;
    }
    ~NetRound() override { host.ClearObjectLists(); client.ClearObjectLists(); }

    // Both games' frames, `ms` apart, the client's only while it runs.
    void Frames(int count, bool clientRuns, uint32_t ms = 10) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(ms);
            host.Frame();
            if (clientRuns && client.session) client.Frame();
        }
    }
    void JoinClient() {
        client.session = Sessions::Join(*host.session, "Guest").release();
        Frames(1, false);
        client.session->DoWork(1000);
        auto& inbox = client.session->inbox;
        auto name = std::find_if(inbox.begin(), inbox.end(), [](auto& m) { return m->type == NetMessageType::MapName; });
        ASSERT_NE(name, inbox.end());
        inbox.erase(name);
        UseMap(client, clientMap.get());
        client.state = GameState::Playing;
    }

    std::unique_ptr<GameMap> map;
};

TEST_F(NetRound, AClientKilledWithoutLeavingEndsNoRound) {
    JoinClient();
    Frames(500, true);
    ASSERT_EQ(host.session->players.size(), 2u);
    const uint32_t roundStart = host.roundStartTick;
    // The client's process is gone: it neither leaves nor answers.
    bool gone = false;
    for (int second = 0; second < 90; ++second) {
        Frames(100, false);
        gone = gone || host.session->players.size() == 1;
        ASSERT_EQ(host.state, GameState::Playing) << second;
        ASSERT_EQ(host.roundStartTick, roundStart) << second;
    }
    // The host let the player go after the session's time-out, and the computer took its tank.
    EXPECT_TRUE(gone);
    for (const TankController* c : host.controllers) {
        if (c->tank && c->tank->id != host.localTankId) {
            EXPECT_TRUE(c->isAi);
        }
    }
}

TEST_F(NetRound, ARoundThatEndsWhileAClientIsSilentRestartsTenSecondsAfterItsEnd) {
    JoinClient();
    Frames(500, true);
    ASSERT_EQ(host.session->players.size(), 2u);
    // The client's process is gone, and the round's time runs out a few seconds later.
    const uint32_t roundStart = host.roundStartTick;
    map->options.timeLimit = int32_t((clock.Ticks() - roundStart) / 1000 + 3);
    const uint32_t timeUp = roundStart + uint32_t(map->options.timeLimit) * 1000;
    uint32_t ended = 0, restarted = 0;
    int restarts = 0;
    bool goneBeforeRestart = false;
    uint32_t lastRound = roundStart;
    for (int tenth = 0; tenth < 600; ++tenth) {
        Frames(10, false);
        if (host.state == GameState::RoundOver && ended == 0) {
            ended = clock.Ticks();
            map->options.timeLimit = 900;  // the next round runs on
        }
        if (host.roundStartTick != lastRound) {
            lastRound = host.roundStartTick;
            restarted = clock.Ticks();
            ++restarts;
            goneBeforeRestart = host.session->players.size() == 1;
        }
    }
    ASSERT_NE(ended, 0u);
    EXPECT_NEAR(double(ended - timeUp), 0, 200);
    // The round-over wait alone restarts the round, once, whether or not a player left meanwhile.
    EXPECT_EQ(restarts, 1);
    EXPECT_NEAR(double(restarted - ended), 10000, 200);
    EXPECT_TRUE(goneBeforeRestart);
    EXPECT_EQ(host.state, GameState::Playing);
    for (const TankController* c : host.controllers) {
        if (c->tank && c->tank->id != host.localTankId) {
            EXPECT_TRUE(c->isAi);
        }
    }
}

TEST_F(NetRound, AHostLongInItsLobbyEndsTheRoundAtItsFirstTickOfPlayAndRestartsItTenSecondsLater) {
    // The round's clock runs from the lobby's opening, for the host and for the clients that
    // join and play meanwhile; the time limit is checked only while the host plays.
    map->options.timeLimit = 60;
    host.menu->BeginGameSetup();
    ASSERT_EQ(host.state, GameState::ColourSelect);
    const uint32_t lobbyOpened = host.roundStartTick;
    EXPECT_EQ(lobbyOpened, clock.Ticks());
    JoinClient();
    Frames(500, true);
    ASSERT_EQ(host.session->players.size(), 2u);
    // The client's process is gone, and the host stays in its lobby past the time limit.
    while (clock.Ticks() - lobbyOpened < 70000) {
        Frames(10, false, 100);
        ASSERT_EQ(host.state, GameState::ColourSelect);
        ASSERT_FALSE(host.roundOver);
    }
    EXPECT_EQ(host.session->players.size(), 1u);

    // The host picks its device: up to the green area, then fire.
    InputSlot& keyboard = host.inputSlots[0];
    keyboard.moveZ = 0.9f;
    Frames(1, false);
    keyboard.moveZ = 0;
    Frames(1, false);
    keyboard.fireReleased = 1;
    Frames(1, false);
    keyboard.fireReleased = 0;
    ASSERT_EQ(host.state, GameState::Playing);
    const uint32_t play = clock.Ticks();
    EXPECT_EQ(host.roundStartTick, lobbyOpened);

    uint32_t ended = 0, restarted = 0;
    bool scoreboard = false;
    for (int frame = 0; frame < 1500 && restarted == 0; ++frame) {
        Frames(1, false);
        if (host.state == GameState::RoundOver && ended == 0) {
            ended = clock.Ticks();
            scoreboard = host.scoreboardShown;
        }
        if (host.roundStartTick != lobbyOpened) restarted = clock.Ticks();
    }
    // A point victory on the scoreboard at the first frame of play, then the same map again.
    ASSERT_NE(ended, 0u);
    EXPECT_LE(ended - play, 10u);
    EXPECT_TRUE(scoreboard);
    ASSERT_NE(restarted, 0u);
    EXPECT_NEAR(double(restarted - ended), 10000, 20);
    EXPECT_EQ(host.state, GameState::Playing);
    EXPECT_EQ(host.roundStartTick, restarted);
}

}  // namespace
