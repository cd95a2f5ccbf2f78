// The main menu driven by keys and sticks: moving along the graph, the key repeat, Escape, values
// changed with left and right, the actions of the option, list and network pages, and capturing
// a binding.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu_fixture.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/session/loopback.h"
#include "shell/global_state.h"
#include "game/game_app.h"
#include "world/map/game_map.h"

namespace {

using namespace menutest;

// Sets menu and game state by hand, feeds the menu simulated frames and reads back the selected
// item, the repeat timer and whatever was changed or stored. Items are addressed by plain number.
// Activating an item clears the repeat timer first, while holding a direction obeys the time still
// left on it, so repeated presses in a test need an idle gap between them. The network tests share
// one loopback network between the menu and the sessions they make themselves, and the menu must
// be given it before item 3 creates its session.
class MainMenu : public MenuFixture {
protected:
    // A session of the menu's own on a loopback network, as "Play Network Game" makes it.
    void EnterNetworkPages() {
        game.network = network;
        Activate(3);
        // A failed assertion here only leaves this helper; the calling test runs on.
        ASSERT_NE(game.session, nullptr);
    }
    // Input with one controller plugged in.
    void AddController() {
        OpenInput([](input::ScriptedSource& s) { s.AddController("Pad"); });
        // Behind the two keyboard layouts, which are devices 0 and 1, this controller is device 2
        // in controlsDevice.
        ASSERT_EQ(game.joysticks.size(), 1u);
    }

    // Tests build their own NetSession on this same object, which is how a host or a rival for the
    // port comes to be visible to the menu's session.
    std::shared_ptr<session::LoopbackNetwork> network = std::make_shared<session::LoopbackNetwork>();
};

// Rows are start item, key, device, team game and expected item. Going down from 35 reaches 36 on
// device 0 but skips to 37 on device 1, and 37 goes up to 35 on device 2. Without a team game 56
// and 61 are neighbours; with one, the items from 57 on lie between them. The last two rows press
// a direction that leads nowhere.
TEST_F(MainMenu, DirectionsFollowTheLinksAndSkipDisabledItems) {
    struct Case {
        int from;
        int key;
        int controlsDevice;
        bool teamGame;
        int to;
    } cases[] = {
        {1, kDown, 0, false, 2},   {5, kDown, 0, false, 1},   {1, kUp, 0, false, 5},
        {28, kDown, 0, false, 30}, {30, kDown, 0, false, 29}, {35, kDown, 0, false, 36},
        {35, kDown, 1, false, 37}, {37, kUp, 2, false, 35},   {61, kUp, 0, true, 59},
        {56, kDown, 0, false, 61}, {61, kUp, 0, false, 56},   {56, kDown, 0, true, 57},
        {1, kRight, 0, false, 1},  {4, kLeft, 0, false, 4},
    };
    AddController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        menu.currentItem = c.from;
        menu.repeatTimer = 0;
        menu.controlsDevice = c.controlsDevice;
        game.teamGame = c.teamGame;
        // The team items start out enabled in every row, so when they are skipped without a team
        // game, that comes from the frame itself and not from an earlier row.
        for (int id = 57; id <= 60; ++id) menu.items[size_t(id)].enabled = true;
        Hold(c.key);
        EXPECT_EQ(menu.currentItem, c.to);
        // The repeat time starts even when the selection stayed where it was, as with right on
        // item 1.
        EXPECT_EQ(menu.repeatTimer, 250.0f);
    }
}

// The move is read from slot 7 and the turn from slot 0, so neither depends on one particular
// device. Negative moveZ acts as down and negative turn as left.
TEST_F(MainMenu, SticksAndTheTurnOfAnyDeviceMoveLikeTheArrows) {
    menu.currentItem = 1;
    game.inputSlots[7].moveZ = -0.9f;
    Idle();
    EXPECT_EQ(menu.currentItem, 2);
    game.inputSlots[7].moveZ = 0.5f;  // within the dead zone: let go
    Idle();
    // A stick back in the dead zone counts as a released key: the wait is dropped at once and not
    // counted down.
    EXPECT_EQ(menu.repeatTimer, 0.0f);
    game.inputSlots[0].turn = -0.9f;  // left on the device selector
    menu.currentItem = 38;
    menu.controlsDevice = 0;
    Idle();
    EXPECT_EQ(menu.controlsDevice, 1) << "two keyboard layouts and no controller: left wraps to the last";
}

// The first frame moves from 1 to 2 and sets the timer to 250. Five frames of 50 ms bring it to 0
// without a move, the seventh moves to 3 and the eighth waits again with 200 left. One idle frame
// clears that rest, so the next press moves to 4 immediately.
TEST_F(MainMenu, HoldingScrollsEvery250MsAndLettingGoActsAtOnce) {
    menu.currentItem = 1;
    // Frames 50 ms apart with the key held: the frame after the repeat time has run out moves.
    const int expected[] = {2, 2, 2, 2, 2, 2, 3, 3};
    for (int seen : expected) {
        Hold(kDown, 50);
        EXPECT_EQ(menu.currentItem, seen);
    }
    Idle(50);
    EXPECT_EQ(menu.repeatTimer, 0.0f);
    Hold(kDown, 50);
    EXPECT_EQ(menu.currentItem, 4);
    // Longer than the repeat time, as after a binding was captured, is waited out even idle.
    menu.repeatTimer = 500;
    Idle(100);
    // Only a wait of up to the normal repeat time is dropped on release. 500 lies above 250, so it
    // merely counts down by the 100 ms of the frame.
    EXPECT_EQ(menu.repeatTimer, 400.0f);
}

TEST_F(MainMenu, EscapeGoesBackButQuitsOnlyFromTheConfirmation) {
    struct Case {
        int from, to;
    } cases[] = {{3, 6}, {6, 6}, {7, 1}, {27, 12}, {17, 16}, {65, 3}, {26, 25}};
    for (const Case& c : cases) {
        menu.currentItem = c.from;
        // A list position and a running repeat time are left over on purpose: Escape must act
        // despite the timer and reset both, or the next page would open at row 4.
        menu.listIndex = 4;
        menu.repeatTimer = 100;
        Release(kEscape);
        // The latch is used up by the menu, so one release of Escape goes back one step and not
        // one step per frame.
        EXPECT_EQ(game.keyReleased[kEscape], 0);
        EXPECT_EQ(menu.currentItem, c.to) << c.from;
        EXPECT_EQ(menu.listIndex, 0);
        EXPECT_EQ(menu.repeatTimer, 0.0f);
    }
}

TEST_F(MainMenu, WhileThePauseMenuIsUpTheMainMenuLeavesTheKeysToIt) {
    menu.pauseMenuShown = true;
    menu.currentItem = 47;
    Release(kEscape);
    // The latch must still be set after the frame, because the pause menu has yet to read it.
    EXPECT_EQ(game.keyReleased[kEscape], 1);
    EXPECT_EQ(menu.currentItem, 47);
}

// The length that wraps differs by page: items 22, 23 and 26 step through the three maps, 25
// through the two campaign folders and 17 through the three display sizes. So down from 1 goes on
// to 2 on item 26 but back to 0 on item 25.
TEST_F(MainMenu, ListPagesWrapAtBothEnds) {
    GameApp app;
    app.displaySizes = {1, 2, 3};
    game.app = &app;
    menu.mapList.resize(3);
    menu.campaignFolders.resize(2);
    struct Case {
        int item, key, start, end;
    } cases[] = {
        {17, kDown, 2, 0}, {17, kUp, 0, 2}, {22, kDown, 2, 0}, {23, kUp, 0, 2},
        {26, kDown, 1, 2}, {25, kDown, 1, 0}, {25, kUp, 0, 1},
    };
    for (const Case& c : cases) {
        menu.currentItem = c.item;
        menu.repeatTimer = 0;
        // The display size page keeps its position in the application object, while the other
        // pages share the menu's list index.
        int& index = c.item == 17 ? app.displaySizeIndex : menu.listIndex;
        index = c.start;
        Hold(c.key);
        EXPECT_EQ(index, c.end) << c.item;
        EXPECT_EQ(menu.currentItem, c.item);
    }
    // The application object is local and is destroyed before the fixture, so the game must not
    // keep pointing at it.
    game.app = nullptr;
}

// An index equal to the size of the list means that no server is selected. With two servers the
// steps down from 0 are 1, 2, 0 and 1, and going up from 1 passes 0 and wraps to 2.
TEST_F(MainMenu, TheServerListStepsThroughNoSelectionAfterItsLastEntry) {
    menu.currentItem = 65;
    Hold(kDown);  // an empty list has nothing to step through
    EXPECT_EQ(menu.selectedServer, 0u);
    menu.serverList.resize(2);
    menu.selectedServer = 0;
    const size_t downs[] = {1, 2, 0, 1};
    for (size_t seen : downs) {
        // Clears the repeat time left by the previous press; without this gap the next press would
        // be ignored.
        Idle(300);
        Hold(kDown);
        EXPECT_EQ(menu.selectedServer, seen);
    }
    Idle(300);
    Hold(kUp);
    Idle(300);
    Hold(kUp);
    EXPECT_EQ(menu.selectedServer, 2u) << "none selected";
}

TEST_F(MainMenu, LeftAndRightChangeDeviceSensitivityAndTeamSizes) {
    AddController();
    menu.currentItem = 38;
    // Two keyboard layouts and one controller make three devices, so the third step wraps to 0.
    const int devices[] = {1, 2, 0};
    for (int seen : devices) {
        Idle(300);
        Hold(kRight);
        EXPECT_EQ(menu.controlsDevice, seen);
    }

    menu.currentItem = 36;
    globalState.mouseSensitivity = 0.08f;
    // Eight steps of 0.01 already reach the upper limit from 0.08, and the remaining two must not
    // pass it. On the way back fifteen of the twenty steps reach 0.01. Exact comparison works only
    // because the value is kept to whole hundredths; adding up 0.01f would drift.
    for (int i = 0; i < 10; ++i) {
        Idle(300);
        Hold(kRight);
    }
    EXPECT_EQ(globalState.mouseSensitivity, 0.16f) << "in whole hundredths, at most 0.16";
    for (int i = 0; i < 20; ++i) {
        Idle(300);
        Hold(kLeft);
    }
    EXPECT_EQ(globalState.mouseSensitivity, 0.01f);

    game.teamGame = true;
    // The enabled teams share eight tanks. Four teams of two are full, so right changes nothing;
    // with the fourth team disabled 2 + 3 + 2 makes 7 and one more fits. A team keeps at least one
    // tank, and a total already above eight can still be lowered, as 5 to 4 shows.
    struct Case {
        std::array<int, 4> sizes;
        std::array<bool, 4> enabled;
        int item, key;
        int after;
    } cases[] = {
        {{2, 2, 2, 2}, {true, true, true, true}, 57, kRight, 2},
        {{2, 3, 2, 2}, {true, true, true, false}, 59, kRight, 3},
        {{2, 2, 1, 2}, {true, true, true, true}, 59, kLeft, 1},
        {{2, 2, 2, 5}, {true, true, true, true}, 60, kLeft, 4},
    };
    for (const Case& c : cases) {
        game.tanksPerTeam = c.sizes;
        for (int t = 0; t < 4; ++t) menu.items[size_t(57 + t)].enabled = c.enabled[size_t(t)];
        menu.currentItem = c.item;
        Idle(300);
        Hold(c.key);
        EXPECT_EQ(game.tanksPerTeam[size_t(c.item - 57)], c.after) << c.item;
    }
}

TEST_F(MainMenu, DirectionsWaitWhileANameIsTyped) {
    char name[20] = "Jo";
    game.BeginTextEntry(name, 20);
    menu.currentItem = 8;
    Hold(kDown);
    EXPECT_EQ(menu.currentItem, 8);
    // The text being typed lives in a local array, so the entry is ended before that array goes
    // out of scope.
    game.EndTextEntry(false);
}

TEST_F(MainMenu, OptionItemsChangeTheSettingsAndTheSoundPageStoresThem) {
    globalState.effectsUnsupported = false;
    globalState.effectRendering = false;
    globalState.shadowQuality = 3;
    game.soundOn = true;
    game.musicOn = false;
    Activate(19);
    // The quality runs from 1 to 3 and wraps, so activating the item at 3 gives 1.
    EXPECT_EQ(globalState.shadowQuality, 1);
    EXPECT_EQ(menu.currentItem, 19);
    Activate(42);
    EXPECT_FALSE(game.soundOn);
    EXPECT_EQ(Setting("sound effects"), "0");
    EXPECT_EQ(menu.currentItem, 42);
    Activate(43);
    EXPECT_TRUE(game.musicOn);
    EXPECT_EQ(Setting("music"), "1");
    Activate(9);
    EXPECT_TRUE(menu.virudi);
    EXPECT_EQ(menu.currentItem, 62);
    Activate(10);
    EXPECT_FALSE(menu.virudi);
    Activate(4);
    EXPECT_EQ(menu.currentItem, 12);

    // Switched on, the shadow map is made at once; without the effect file shadows are not
    // available.
    ASSERT_FALSE(globalState.shadowMap);
    Activate(18);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_TRUE(globalState.effectsUnsupported);
    // The first attempt has marked effects as unsupported, and this one starts from that mark.
    Activate(18);
    EXPECT_FALSE(globalState.effectRendering) << "a device without effects keeps shadows off";
}

TEST_F(MainMenu, TheGraphicsPageAppliesOrCancelsItsChanges) {
    GameApp app;
    app.displaySizes = {GameApp::PackDisplaySize(640, 480), GameApp::PackDisplaySize(800, 600)};
    game.app = &app;
    globalState.effectsUnsupported = false;
    globalState.effectRendering = false;
    globalState.shadowQuality = 2;

    // Shadows are switched on directly because item 18 cannot do it here: the scratch directory
    // has no effect file.
    globalState.effectRendering = true;
    Activate(13);
    EXPECT_EQ(menu.currentItem, 20);
    Activate(16);
    EXPECT_EQ(menu.currentItem, 17);
    Hold(kDown);
    Activate(17);
    Activate(18);
    Activate(19);
    EXPECT_EQ(app.displaySizeIndex, 1);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_EQ(globalState.shadowQuality, 3);
    // Item 21 cancels. The size index, the shadow switch and the quality return to what they were
    // when item 13 opened the page.
    Activate(21);
    EXPECT_EQ(menu.currentItem, 13);
    EXPECT_EQ(app.displaySizeIndex, 0);
    EXPECT_TRUE(globalState.effectRendering);
    EXPECT_EQ(globalState.shadowQuality, 2);
    EXPECT_EQ(Setting("width"), "") << "cancelling stores nothing";
    // Nor does the next setting stored elsewhere carry the cancelled choice along.
    Activate(42);
    Activate(42);
    EXPECT_EQ(Setting("width"), "640");

    Activate(13);
    menu.currentItem = 17;
    Hold(kDown);
    // Item 20 applies the page, and only now does the chosen size reach the store.
    Activate(20);
    EXPECT_EQ(Setting("width"), "800");
    EXPECT_EQ(Setting("height"), "600");
    game.app = nullptr;
}

TEST_F(MainMenu, ControlItemsEditTheTableOfTheChosenDevice) {
    AddController();
    game.SetDefaultBindings();
    menu.controlsDevice = 2;
    Activate(37);
    // Device 2 is the first controller, so only its table changes between basic and full, and the
    // keyboard's stays basic.
    EXPECT_FALSE(game.joysticks[0]->bindings.basic);
    EXPECT_TRUE(game.keyboardBindings[0].basic);
    game.keyboardBindings[0][ControlRole::Fire].name = "changed";
    // Item 39 brings back the defaults of the keyboard too, although the controller is the chosen
    // device.
    Activate(39);
    EXPECT_EQ(game.keyboardBindings[0][ControlRole::Fire].name, "right ctrl");
    Activate(41);
    EXPECT_EQ(Setting("Keyb0 10 text"), "right ctrl");
    game.keyboardBindings[0][ControlRole::Fire].name = "changed";
    Activate(40);
    EXPECT_EQ(game.keyboardBindings[0][ControlRole::Fire].name, "right ctrl") << "the stored bindings come back";
    EXPECT_EQ(menu.currentItem, 12);
}

// The same row edits a different role depending on the table's basic flag: item 27 binds
// MoveForward when it is set and MoveUp when it is not. While waiting, the binding shows code -1
// and a prompt in place of a name.
TEST_F(MainMenu, ABindingRowWaitsForAKeyOrEscapeAndTheKeyCannotActAtOnce) {
    game.SetDefaultBindings();
    ControlBindings& keys = game.keyboardBindings[0];
    struct Case {
        int item;
        bool basic;
        ControlRole role;
    } cases[] = {
        {27, true, ControlRole::MoveForward}, {27, false, ControlRole::MoveUp},
        {30, true, ControlRole::StrafeRight}, {29, false, ControlRole::MoveLeft},
        {34, true, ControlRole::Fire},        {35, false, ControlRole::ChangeWeapon},
    };
    for (const Case& c : cases) {
        keys.basic = c.basic;
        Activate(c.item);
        EXPECT_TRUE(menu.capturing) << c.item;
        EXPECT_EQ(keys[c.role].code, -1) << c.item;
        EXPECT_EQ(keys[c.role].name, "Awaiting input");
        Hold(0x2D);  // x
        EXPECT_FALSE(menu.capturing);
        EXPECT_FALSE(game.keyCaptured);
        EXPECT_EQ(keys[c.role].code, 0x2D);
        EXPECT_EQ(keys[c.role].name, "x");
        // Twice the usual repeat time, so a key just bound that is still held down, an arrow for
        // instance, does not move the selection straight away.
        EXPECT_EQ(menu.repeatTimer, 500.0f);
        EXPECT_EQ(menu.currentItem, c.item);
    }

    keys.basic = true;
    Activate(28);
    // Holding Escape sets only its key state and not the release latch, so this frame ends the
    // capture without leaving the page.
    Hold(kEscape);
    EXPECT_FALSE(menu.capturing);
    EXPECT_EQ(keys[ControlRole::MoveReverse].code, 0xD0) << "cancelled: the binding it had";
    EXPECT_EQ(keys[ControlRole::MoveReverse].name, "down");
    Release(kEscape);
    EXPECT_EQ(menu.currentItem, 12) << "the same Escape, let go, leaves the page";
}

TEST_F(MainMenu, NetworkPagesTypeIntoTheSessionsNamesWithinTheirFields) {
    // The names must be in the store before item 3 is activated, since the session takes them over
    // when it is made.
    store.Set("Version", "0.87b");
    store.Set("name", "Stored");
    store.Set("serverName", "Stored server");
    EnterNetworkPages();
    EXPECT_EQ(menu.currentItem, 9);
    EXPECT_EQ(game.localTankId, -1);
    EXPECT_EQ(TextField(game.session->playerName), "Stored");
    EXPECT_EQ(TextField(game.session->serverName), "Stored server");

    OpenInput();
    for (int item : {8, 53}) {
        Activate(item);
        ASSERT_TRUE(game.textEntryActive) << item;
        for (int i = 0; i < 25; ++i) {  // "a" 25 times
            source->SetKey(0x1E, true);
            game.PollInput();
            source->SetKey(0x1E, false);
            game.PollInput();
        }
        Activate(item);  // selecting again while typing starts nothing new
        source->SetKey(kReturn, true);
        game.PollInput();
        source->SetKey(kReturn, false);
        game.PollInput();
        EXPECT_FALSE(game.textEntryActive);
    }
    // Both names stop at 19 characters however many keys follow: "Stored" has 6 and takes 13 more,
    // "Stored server" has 13 and takes 6.
    EXPECT_EQ(TextField(game.session->playerName), "Storedaaaaaaaaaaaaa");
    EXPECT_EQ(TextField(game.session->serverName), "Stored serveraaaaaa");
}

TEST_F(MainMenu, HostingThatFailsEndsTheSessionAndReturnsToNetworkPlay) {
    // Another session holds the game port of the loopback network.
    auto other = std::make_unique<NetSession>(network);
    ASSERT_TRUE(other->HostSession());
    EnterNetworkPages();
    Activate(61);
    EXPECT_EQ(game.session, nullptr);
    EXPECT_EQ(menu.currentItem, 3);
}

TEST_F(MainMenu, JoiningOnTheLocalNetworkConnectsToTheFirstHostThatAnswered) {
    auto host = std::make_unique<NetSession>(network);
    ASSERT_TRUE(host->HostSession());
    EnterNetworkPages();
    // The game holds the map as a raw pointer. A successful join deletes it and clears the
    // pointer; otherwise the fixture's destructor deletes it.
    game.map = new GameMap(nullptr, nullptr);
    Activate(63);
    EXPECT_EQ(menu.currentItem, 65);
    EXPECT_EQ(game.map, nullptr) << "the host names the map";
    ASSERT_TRUE(game.session->client);
    EXPECT_TRUE(game.session->client->Connected());
    EXPECT_EQ(Setting("name"), "Joe Schmoe");

    // Without a host the join page stays, and the session with it.
    host.reset();
    Activate(3);
    game.map = new GameMap(nullptr, nullptr);
    Activate(63);
    EXPECT_NE(game.session, nullptr);
    EXPECT_NE(game.map, nullptr);
    EXPECT_FALSE(game.session->client->Connected());
}

TEST_F(MainMenu, InternetJoinWithoutAMasterServerShowsAnEmptyListWithGoBackSelected) {
    // A setting in the environment of the machine running the tests must not lead to a real
    // server.
    unsetenv("TARVOK_MASTER_SERVER");
    EnterNetworkPages();
    menu.virudi = true;
    menu.serverList.push_back({"Stale", "Desert", "127.0.0.1", 1, 8, 0});
    menu.selectedServer = 0;
    Activate(63);
    EXPECT_EQ(menu.currentItem, 65);
    EXPECT_TRUE(menu.serverList.empty());
    EXPECT_EQ(menu.selectedServer, menu.serverList.size()) << "nothing selected: Go Back is";
    ASSERT_TRUE(game.session->client) << "the client is made for the join that follows";
    Activate(65);
    EXPECT_EQ(menu.currentItem, 63);
}

TEST_F(MainMenu, TheNetworkGameListJoinsTheSelectedGameOrGoesBackToJoin) {
    auto host = std::make_unique<NetSession>(network);
    ASSERT_TRUE(host->HostSession());
    EnterNetworkPages();
    // Normally item 63 makes the client on the way to the list; this test goes to the list
    // directly and has to make it itself.
    ASSERT_TRUE(game.session->CreateClient());
    menu.serverList.push_back({"Alpha", "Desert", "127.0.0.1", 1, 8, 0});
    // One entry and index 1 means nothing is selected, so Return goes back to item 63 and does not
    // connect.
    menu.selectedServer = 1;
    Activate(65);
    EXPECT_EQ(menu.currentItem, 63);
    menu.selectedServer = 0;
    Activate(65);
    EXPECT_EQ(menu.currentItem, 65);
    EXPECT_TRUE(game.session->client->Connected());
}

}  // namespace
