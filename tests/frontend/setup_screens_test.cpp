// The set-up after a map load, colour selection with its devices and areas, and player set-up
// with its cursor, values and the round's start.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "net/net_session.h"
#include "platform/session/loopback.h"
#include "shell/input/joystick.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace {

using namespace menutest;

class Setup : public MenuFixture {
protected:
    Setup() {
        game.map = new GameMap(nullptr, nullptr);
        Starts({0, 1, 2, 3});
    }
    void Starts(std::vector<int32_t> colours) {
        game.map->startColour.fill(-1);
        for (size_t i = 0; i < colours.size(); ++i) game.map->startColour[i] = colours[i];
        game.map->startPositionCount = int(colours.size());
    }
    void Controllers(int n) {
        OpenInput([n](input::ScriptedSource& s) {
            for (int i = 0; i < n; ++i) s.AddController("Pad " + std::to_string(i));
        });
    }
    // One frame of colour selection with device d pushed, then let go.
    void Push(int d, float moveZ, float side = 0) {
        InputSlot& slot = game.inputSlots[size_t(d)];
        slot.moveZ = moveZ;
        slot.moveX = slot.turn = side;
        menu.UpdateColourSelect(5);
        slot.moveZ = slot.moveX = slot.turn = 0;
        menu.UpdateColourSelect(5);
    }
    void Start(int d = 0) {
        game.inputSlots[size_t(d)].fireReleased = 1;
        menu.UpdateColourSelect(5);
        game.inputSlots[size_t(d)].fireReleased = 0;
    }
};

TEST_F(Setup, AMapLoadOffersTheColoursOfItsStartsAndResetsTheTables) {
    struct Case {
        std::vector<int32_t> starts;
        bool scrolling, teamGame;
        int campaignLevel;
        std::array<bool, 4> available;
    } cases[] = {
        {{0, 2, 5, 2}, false, false, 0, {true, false, true, false}},
        {{0, 1, 2, 3}, true, false, 0, {true, false, false, false}},  // one player on a scrolling map
        {{1, 3}, true, true, 0, {false, true, false, true}},
        {{0, 1, 2, 3}, false, false, 2, {true, false, false, true}},  // the level's human colours
    };
    game.map->campaign.playerKind = {kPlayerHuman, kPlayerEasy, kPlayerEasy, kPlayerHuman, 1, 1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts.size());
        Starts(c.starts);
        game.map->scrolling = c.scrolling;
        game.teamGame = c.teamGame;
        game.campaignLevel = c.campaignLevel;
        menu.deviceChoice.fill(3);
        game.map->team.fill(3);
        game.map->aiKind.fill(1);
        game.map->inputBinding.fill(&game.inputSlots[0]);
        menu.BeginGameSetup();
        EXPECT_EQ(game.colourSlotAvailable, c.available);
        EXPECT_EQ(game.state, GameState::ColourSelect);
        EXPECT_EQ(menu.deviceChoice, (std::array<int, 15>{}));
        EXPECT_EQ(game.map->team, (std::array<int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(game.map->aiKind[7], 4);
        EXPECT_EQ(game.map->inputBinding[2], nullptr);
    }
    EXPECT_FLOAT_EQ(menu.deviceIconPos[4][0], -0.15f);  // home cell (-1, 1)
    EXPECT_FLOAT_EQ(menu.deviceIconPos[4][1], 0.15f);

    // Later levels of a campaign keep the first level's set-up.
    menu.setupDone = true;
    game.map->team[1] = 3;
    menu.BeginGameSetup();
    EXPECT_EQ(game.map->team[1], 3);
}

TEST_F(Setup, EachDeviceTakesAFreeColourUpToFourChoosers) {
    Controllers(3);
    for (auto& pad : game.joysticks) pad->bindings.basic = false;
    menu.BeginGameSetup();
    Push(0, 0.9f);  // up: green
    EXPECT_EQ(menu.deviceChoice[0], 1);
    Push(1, 0.9f);  // green is held by the first keyboard
    EXPECT_EQ(menu.deviceChoice[1], 0);
    Push(1, -0.9f);
    Push(2, 0, 0.9f);
    Push(3, 0, -0.9f);
    EXPECT_EQ((std::array<int, 4>{menu.deviceChoice[0], menu.deviceChoice[1], menu.deviceChoice[2],
                                  menu.deviceChoice[3]}),
              (std::array<int, 4>{1, 3, 2, 4}));
    // A colour given back is free for another device.
    Push(0, -0.9f);
    EXPECT_EQ(menu.deviceChoice[0], 0);
    Push(4, 0.9f);
    EXPECT_EQ(menu.deviceChoice[4], 1);

    // A held stick moves once: it has to come back to the centre first.
    game.inputSlots[4].moveZ = -0.9f;
    menu.UpdateColourSelect(5);
    menu.UpdateColourSelect(5);
    EXPECT_EQ(menu.deviceChoice[4], 0);
    game.inputSlots[4].moveZ = 0;

    // A network game has one chooser on this machine, even with colours free.
    game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
    game.session->isHost = true;
    game.teamGame = true;
    menu.BeginGameSetup();
    Push(0, 0.9f);
    Push(1, -0.9f);
    EXPECT_EQ(menu.deviceChoice[0], 1);
    EXPECT_EQ(menu.deviceChoice[1], 0);
}

TEST_F(Setup, ABasicControllerMovesSidewaysWithItsTurn) {
    Controllers(1);
    game.joysticks[0]->bindings.basic = true;
    menu.BeginGameSetup();
    game.inputSlots[2].moveX = 0.9f;  // strafe: not a move for a Basic device
    menu.UpdateColourSelect(5);
    EXPECT_EQ(menu.deviceChoice[2], 0);
    game.inputSlots[2].moveX = 0;
    game.inputSlots[2].turn = 0.9f;
    const float before = menu.deviceIconPos[2][0];
    menu.UpdateColourSelect(10);
    EXPECT_EQ(menu.deviceChoice[2], 2) << "yellow, on the right";
    // The icon glides toward the yellow area.
    EXPECT_FLOAT_EQ(menu.deviceIconPos[2][0], before - (before - 0.63f) * 10 * 0.014f);
}

TEST_F(Setup, StartFinishesWithTheChosenBindings) {
    menu.BeginGameSetup();
    // A campaign level waits for a choice; a single map can be left to the computer.
    game.campaignLevel = 1;
    Start();
    EXPECT_EQ(game.state, GameState::ColourSelect);
    game.campaignLevel = 0;
    Start();
    EXPECT_EQ(game.state, GameState::PlayerSetup);
    EXPECT_EQ(menu.savedUnitInputs, (std::array<const InputSlot*, 8>{}));

    game.state = GameState::ColourSelect;
    menu.setupCursor = 5;
    Push(1, -0.9f);  // the second keyboard takes blue
    game.keyReleased[kReturn] = 1;
    menu.UpdateColourSelect(5);
    EXPECT_EQ(game.keyReleased[kReturn], 0);
    EXPECT_EQ(game.state, GameState::PlayerSetup);
    EXPECT_EQ(menu.setupCursor, 0);
    EXPECT_EQ(game.map->inputBinding[1], &game.inputSlots[1]);
    EXPECT_EQ(menu.savedUnitInputs[1], &game.inputSlots[1]);
    ASSERT_EQ(game.controllers.size(), 4u);
    ASSERT_EQ(game.controllers[0]->tank->colour, 0);
    EXPECT_FALSE(game.controllers[0]->isAi) << "green is driven by a person";
    EXPECT_TRUE(game.controllers[1]->isAi);

    // On a client the choice goes to the host and the game goes on.
    game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
    game.session->joined = true;
    game.state = GameState::ColourSelect;
    menu.deviceChoice.fill(0);
    Start();
    EXPECT_EQ(game.state, GameState::ColourSelect) << "nothing chosen yet";
    Push(0, 0.9f);
    Start();
    EXPECT_EQ(game.state, GameState::Playing);
    EXPECT_EQ(game.session->inputSlot, &game.inputSlots[0]);
    EXPECT_EQ(menu.deviceChoice[0], 0);
}

// Offline, the round's clocks start when play does: the time spent picking a device on a scrolling
// map is neither taken from the time limit nor from the "Get Ready" countdown.
TEST_F(Setup, AScrollingMapStartsTheRoundClockWhenTheDeviceIsPicked) {
    game.map->scrolling = 1;
    menu.BeginGameSetup();
    ASSERT_EQ(game.state, GameState::ColourSelect);
    const uint32_t shown = clock.Ticks();
    EXPECT_EQ(game.roundStartTick, shown);
    clock.Advance(20000);
    Push(0, 0.9f);  // the first keyboard takes green
    Start();
    ASSERT_EQ(game.state, GameState::Playing);
    EXPECT_EQ(game.roundStartTick, clock.Ticks());
    EXPECT_EQ(game.startDelay, 2);

    // A host's lobby shares its clock with the clients that joined it: it is not restarted.
    game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
    game.session->isHost = true;
    menu.BeginGameSetup();
    const uint32_t lobby = game.roundStartTick;
    clock.Advance(20000);
    Push(0, 0.9f);
    Start();
    ASSERT_EQ(game.state, GameState::Playing);
    EXPECT_EQ(game.roundStartTick, lobby);
}

TEST_F(Setup, TheSetupCursorWalksOutwardAndChangesValues) {
    menu.BeginGameSetup();
    game.colourSlotAvailable = {true, true, true, false};
    game.map->inputBinding[0] = &game.inputSlots[0];  // green has a player
    game.map->life.fill(10);
    game.map->team = {0, 1, 2, 3, 4, 5, 6, 7};
    game.map->aiKind.fill(4);
    struct Case {
        int from;
        float moveZ, side;
        int to;
    } moves[] = {
        {0, 0.9f, 0, 2},   {0, -0.9f, 0, 7}, {0, 0, -0.9f, 10}, {0, 0, 0.9f, 0},  // no yellow
        {2, -0.9f, 0, 0},  {2, 0.9f, 0, 3},  {3, 0.9f, 0, 3},   {8, 0.9f, 0, 7},  {11, 0, 0.9f, 10},
        {12, 0, -0.9f, 12},
    };
    for (const Case& m : moves) {
        menu.setupCursor = m.from;
        menu.repeatTimer = 0;
        game.inputSlots[7].moveZ = m.moveZ;  // the last slot: no other takes its share of the time
        game.inputSlots[7].turn = m.side;
        menu.UpdatePlayerSetup(5);
        EXPECT_EQ(menu.setupCursor, m.to) << m.from;
        EXPECT_EQ(menu.repeatTimer, m.moveZ == 0 && m.side == 0 ? 0.0f : 250.0f);
    }
    game.inputSlots[7] = {};

    auto press = [&](int cell, float moveZ, float side) {
        menu.setupCursor = cell;
        menu.repeatTimer = 0;
        game.inputSlots[7].moveZ = moveZ;
        game.inputSlots[7].moveX = side;
        menu.UpdatePlayerSetup(5);
        game.inputSlots[7] = {};
    };
    press(2, 0, -0.9f);
    press(2, 0, -0.9f);
    EXPECT_EQ(game.map->life[0], 5) << "life stops at 5";
    press(8, 0, 0.9f);
    EXPECT_EQ(game.map->life[1], 15);
    for (int team : {2, 3, 0, 1}) {
        press(9, 0, 0.9f);
        EXPECT_EQ(game.map->team[1], team);
    }
    press(10, 0.9f, 0);
    EXPECT_EQ(game.map->aiKind[2], 3);
    press(7, 0, 0.9f);
    EXPECT_EQ(game.map->aiKind[1], 1) << "the opponent wraps within 1 to 4";

    // The repeat time runs down once for each of the eight slots.
    menu.repeatTimer = 100;
    menu.UpdatePlayerSetup(5);
    EXPECT_EQ(menu.repeatTimer, 60.0f);
}

TEST_F(Setup, TheRoundStartsWithTheLivesChosenOrACampaignsOwnTeams) {
    menu.BeginGameSetup();
    game.state = GameState::PlayerSetup;
    game.map->life = {40, 10, 70, 10, 10, 10, 10, 10};
    menu.setupCursor = 2;
    game.inputSlots[5].fireReleased = 1;
    menu.UpdatePlayerSetup(5);
    EXPECT_EQ(game.state, GameState::PlayerSetup) << "only the start button starts";
    menu.setupCursor = 0;
    menu.UpdatePlayerSetup(5);
    game.inputSlots[5].fireReleased = 0;
    EXPECT_EQ(game.state, GameState::Playing);
    // A tank of each start, with its colour's life.
    ASSERT_EQ(game.tanks.size(), 4u);
    for (const Tank* tank : game.tanks) {
        SCOPED_TRACE(tank->colour);
        EXPECT_EQ(tank->controller->lifeValue, game.map->life[size_t(tank->colour)]);
        EXPECT_EQ(tank->hp, float(game.map->life[size_t(tank->colour)]) / 2);
    }

    // A campaign level skips the screen and plays with the level's own teams.
    game.state = GameState::PlayerSetup;
    game.campaignLevel = 2;
    game.map->campaign.team = {1, 1, 0, 0, 2, 2, 3, 3};
    menu.UpdatePlayerSetup(5);
    EXPECT_EQ(game.state, GameState::Playing);
    EXPECT_EQ(game.map->team, game.map->campaign.team);
    ASSERT_EQ(game.tanks.size(), 4u);
    ASSERT_EQ(game.tanks[0]->colour, 0);
    EXPECT_EQ(game.tanks[0]->team, 1);
}

}  // namespace
