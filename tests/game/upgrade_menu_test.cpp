/*
 * Drives the upgrade menu through the game object: a test sets a tank's gold, levels and cursor by
 * hand, feeds one input slot, calls HandleUpgradeMenu and reads back cursor, gold, levels, sounds
 * and reload timer. The entries live in one array, game.upgradeMenu, shared by the tanks, while
 * cursor and levels belong to a tank's controller. StartRound must run before Choose or Press,
 * which rely on the tank and input slots it sets up. Tests of gold, score, music tracks and
 * drawing skip the round and call their functions directly.
 */
#include <set>

#include "../shell/tga.h"
#include "rounds_fixture.h"
#include "shell/font/texture_font.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "world/objects/floating_text.h"

namespace {

using namespace upgrade;

// Both constants index plays, the fixture's count of sounds played. Turret research and firepower
// are expected to use the first, ship speed the second.
constexpr int kResearchSound = 15;
constexpr int kUpgradeSound = 16;

class UpgradeMenuTest : public tvtest::RoundsFixture {
protected:
    // The tests repeat these prices as plain numbers, so a change here has to be carried there:
    // 500 gold less the armour's 80 is the 420 expected after one purchase.
    UpgradeMenuTest() {
        GameSettings& s = currentTuning.settings;
        s.ResearchTurretsCost = 150;
        s.ResearchMagnetCost = 250;
        s.ArmorCost = 80;
        s.Firepower1Cost = 60;
        s.Firepower2Cost = 90;
        s.ShipSpeed1Cost = 150;
        s.ShipSpeed2Cost = 170;
        s.ShipFirepower1Cost = 110;
        s.ShipFirepower2Cost = 130;
    }

    // A round with a green and a blue tank, each with its own input slot, the green one's menu
    // open; the factory is green's.
    void StartRound() {
        GameMap& map = LoadMap({0, 1}, {0, 1});
        map.factoryPlacements.push_back({-5, 0, 5, 0, 0});
        map.inputBinding[0] = &pad;
        map.inputBinding[1] = &otherPad;
        game.StartRound();
        game.state = GameState::Playing;
        // Both pointers are taken again on each call, so a test that starts several rounds in a
        // loop works on the current round's tank.
        tank = game.tanks[0];
        upgrades = tank->controller;
        tank->menuOpen = true;
    }

    // One press of fire on the entry.
    void Choose(int entry, Tank* t = nullptr) {
        if (!t) t = tank;
        // Setting the cursor directly skips the stick, so a test can also fire on a hidden entry
        // or on an index that is no entry at all.
        t->controller->upgradeCursor = entry;
        Press(t);
    }
    // A tank other than green's is taken to use otherPad. The reload timer is cleared first
    // because a handled press sets it to 75, which would hold back the next one. Fire is released
    // afterwards so that a later bare HandleUpgradeMenu call sees no press.
    void Press(Tank* t) {
        InputSlot& slot = t == tank ? pad : otherPad;
        slot.fire = 1;
        t->reloadTimer = 0;
        game.HandleUpgradeMenu(t);
        slot.fire = 0;
    }

    // Collects the ids of the entries switched on, both ends of the range included; without
    // arguments it covers the whole menu.
    std::set<int> Enabled(int from = 0, int to = kUpgradeMenuEntries - 1) const {
        std::set<int> out;
        for (int id = from; id <= to; ++id)
            if (game.upgradeMenu[size_t(id)].enabled) out.insert(id);
        return out;
    }

    // The map's input bindings point at these two slots, so writing to them is how a test moves a
    // stick or fires.
    InputSlot pad, otherPad;
    Tank* tank = nullptr;
    TankController* upgrades = nullptr;
};

TEST_F(UpgradeMenuTest, GoldGoesToATanksControllerOrIsSharedByAColour) {
    struct Case {
        const char* what;
        std::vector<int> colours;
        int withoutController;  // a tank whose controller is gone, or -1
        // Zero or more is a position in game.tanks, a negative value is the complement of a
        // colour: ~2 is -3, and -10 would be colour 9. Colour 2 with three tanks splits 30 into 10
        // each. A tank without controller still counts in that split, so its 10 goes to nobody.
        int index;
        float amount;
        std::vector<float> gold;
    } cases[] = {
        {"a tank by its position", {0, 1, 2}, -1, 1, 30, {0, 30, 0}},
        {"shared by colour 2", {2, 2, 2, 0}, -1, ~2, 30, {10, 10, 10, 0}},
        {"offline, colour 5 alone", {0, 2, 5}, -1, ~5, 12, {0, 0, 12}},
        {"a tank without controller keeps its share", {2, 2, 2}, 1, ~2, 30, {10, 0, 10}},
        {"a colour without tanks", {0, 1}, -1, ~4, 30, {0, 0}},
        {"past the tanks", {0, 1}, -1, 2, 30, {0, 0}},
        {"below the colours", {0, 1}, -1, -10, 30, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ClearWorld();
        for (size_t i = 0; i < c.colours.size(); ++i) AddTank(int(i), c.colours[i], false);
        // Only the tank's link is cut. The controller stays in game.controllers, which is why the
        // gold is read from that list and not through the tanks.
        if (c.withoutController >= 0) game.tanks[size_t(c.withoutController)]->controller = nullptr;
        game.AddGold(c.index, c.amount);
        std::vector<float> gold;
        for (const TankController* controller : game.controllers) gold.push_back(controller->gold);
        EXPECT_EQ(gold, c.gold);
    }
}

TEST_F(UpgradeMenuTest, ScoreCountsPerUnitAndShowsTheLocalUnitsGainsAndLosses) {
    AddTank(0, 1, true);
    AddTank(1, 1, false);
    AddTank(2, 2, false);
    game.localTankId = 2;

    // The score keeps the fraction while the text is rounded: 12.6 shows as 13, and after the loss
    // of 5 the score is 7.6.
    game.AddScore(2, 12.6f, 3, 4);
    game.AddScore(2, -5, 0, 0);
    game.AddScore(1, 7, 0, 0);
    // Unit 8 lies past the score slots 0 to 7 and has to be ignored.
    game.AddScore(8, 100, 0, 0);
    game.AddScore(~1, 100, 0, 0);  // a team's share, outside team games

    EXPECT_FLOAT_EQ(game.score[1], 7);
    EXPECT_FLOAT_EQ(game.score[2], 7.6f);
    EXPECT_FLOAT_EQ(game.score[0] + game.score[3] + game.score[4] + game.score[5] + game.score[6] + game.score[7], 0);
    // Two texts for the local unit's gain and loss; the 7 points of unit 1 add none.
    ASSERT_EQ(game.floatingTexts.size(), 2u);
    const FloatingText& gain = *game.floatingTexts.front();
    EXPECT_EQ(gain.text, "13");
    // The mask drops the alpha byte, so just the hue is compared: green for a gain, red for a
    // loss.
    EXPECT_EQ(gain.colour & 0xFFFFFFu, 0x00FF00u);
    EXPECT_FLOAT_EQ(gain.x, 3);
    EXPECT_FLOAT_EQ(gain.y, 4);
    EXPECT_EQ(game.floatingTexts.back()->text, "-5");
    EXPECT_EQ(game.floatingTexts.back()->colour & 0xFFFFFFu, 0xFF0000u);

    // In a team game the team's tanks share it by their unit ids.
    game.teamGame = true;
    // Units 0 and 1 have colour 1, so each gets 5 of the 10, and unit 1 goes from 7 to 12.
    game.AddScore(~1, 10, 0, 0);
    EXPECT_FLOAT_EQ(game.score[0], 5);
    EXPECT_FLOAT_EQ(game.score[1], 12);
}

TEST_F(UpgradeMenuTest, TheMenuIsBuiltWithTodaysPricesAndTheMapsSwitches) {
    // A null map is allowed. Entries 4 and 5, the two kinds of research, then stay off although
    // entry 1 is on.
    BuildUpgradeMenu(game.upgradeMenu, nullptr);
    EXPECT_EQ(Enabled(), (std::set<int>{1, 2, 3, 9, 10, 12, 14}));
    EXPECT_EQ(game.upgradeMenu[kResearchTurrets].label, "Research Turrets, Cost 150");
    EXPECT_EQ(game.upgradeMenu[kFirepower2].label, "Upgrade Firepower, Cost 90");
    EXPECT_EQ(game.upgradeMenu[kShipFirepower1].label, "Upgrade Ship Firepower, Cost 110");
    EXPECT_EQ(game.upgradeMenu[kShipsPage].label, "Upgrade Ships");
    EXPECT_EQ(game.upgradeMenu[kFirepower2].target, kFirepower1);
    EXPECT_EQ(game.upgradeMenu[kShipsPage].target, kShipSpeed1);

    // Each page is a ring of next links, and previous links run it backwards.
    for (int page : {0, 1, 2}) {
        std::set<int> ring;
        int first = page == 2 ? kShipsPage : page == 0 ? kResearchTurrets : kShipSpeed1;
        int id = first;
        do {
            ring.insert(id);
            EXPECT_EQ(game.upgradeMenu[size_t(id)].page, page);
            EXPECT_EQ(game.upgradeMenu[size_t(game.upgradeMenu[size_t(id)].next)].previous, id);
            id = game.upgradeMenu[size_t(id)].next;
        } while (id != first && ring.size() < kUpgradeMenuEntries);
        EXPECT_EQ(ring.size(), page == 2 ? 3u : page == 0 ? 6u : 5u);
    }

    struct Case {
        bool researchTurret, researchMagnet, shipUpgrades;
        // Entries 4 and 5 follow the two research switches, 1 needs at least one of them, and 2
        // follows shipUpgrades. With turret research alone, 1 and 4 are on while 2 and 5 are off.
        std::set<int> enabled;
    } cases[] = {
        {true, true, true, {1, 2, 3, 4, 5, 9, 10, 12, 14}},
        {true, false, false, {1, 3, 4, 9, 10, 12, 14}},
        {false, true, true, {1, 2, 3, 5, 9, 10, 12, 14}},
        {false, false, true, {2, 3, 9, 10, 12, 14}},
    };
    GameMap& map = LoadMap({0}, {});
    for (const Case& c : cases) {
        map.options.researchTurret = c.researchTurret;
        map.options.researchMagnet = c.researchMagnet;
        map.options.shipUpgrades = c.shipUpgrades;
        // The same array is rebuilt for each case, so a flag left on by the case before would show
        // up in the set.
        BuildUpgradeMenu(game.upgradeMenu, &map);
        EXPECT_EQ(Enabled(), c.enabled) << c.researchTurret << c.researchMagnet << c.shipUpgrades;
    }
}

TEST_F(UpgradeMenuTest, TheFlagsShowWhatIsLeftToBuy) {
    struct Case {
        const char* what;
        bool turretUpgrades = true, shipUpgrades = true;
        bool turrets = false, magnet = false;
        int armour = 0, firepower = 0, shipSpeed = 0, shipFirepower = 0;
        // Entry 4 goes once turrets are researched, which brings in armour (6) and the first
        // firepower level (7). A level bought swaps its entry for the next, 7 for 8 or 10 for 11,
        // and the top level leaves neither. A map switch that is off hides its group whatever the
        // levels are.
        std::set<int> enabled;
    } cases[] = {
        {"nothing bought", true, true, false, false, 0, 0, 0, 0, {4, 5, 10, 12}},
        {"turrets researched", true, true, true, false, 0, 0, 0, 0, {5, 6, 7, 10, 12}},
        {"first firepower", true, true, true, false, 0, 1, 0, 0, {5, 6, 8, 10, 12}},
        {"turrets bought out", true, true, true, true, 1, 2, 0, 0, {10, 12}},
        {"ships half and wholly upgraded", true, true, false, false, 0, 0, 1, 2, {4, 5, 11}},
        {"ships bought out", true, true, false, false, 0, 0, 2, 2, {4, 5}},
        {"no turret upgrades", false, true, true, false, 0, 1, 0, 0, {5, 10, 12}},
        {"no ship upgrades", true, false, false, false, 0, 0, 1, 0, {4, 5}},
    };
    GameMap& map = LoadMap({0}, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.options.turretUpgrades = c.turretUpgrades;
        map.options.shipUpgrades = c.shipUpgrades;
        // A controller outside game.controllers is enough here, since the flags come from its
        // levels and the map's switches.
        TankController u(nullptr, true, nullptr);
        u.turretsResearched = c.turrets;
        u.magnetResearched = c.magnet;
        u.armourLevel = c.armour;
        u.firepowerLevel = c.firepower;
        u.shipSpeedLevel = c.shipSpeed;
        u.shipFirepowerLevel = c.shipFirepower;
        game.UpdateUpgradeMenuFlags(u);
        // The range also spans entry 9, the research page's exit. It is in none of the expected
        // sets because this update does not switch it on.
        EXPECT_EQ(Enabled(kResearchTurrets, kShipFirepower2), c.enabled);
    }
}

TEST_F(UpgradeMenuTest, APurchaseThatTheGoldCoversRaisesItsLevel) {
    struct Case {
        const char* what;
        int entry;
        bool turretsResearched;
        int firepower;
        float gold, price;
        int sound;
        // The bought entry gets hidden, so the cursor has to move to something still for sale:
        // from the first firepower level to the second, and from the second, the last, to armour.
        int cursorAfter;
    } cases[] = {
        {"turret research", kResearchTurrets, false, 0, 200, 150, kResearchSound, kFirepower1},
        {"first firepower", kFirepower1, true, 0, 100, 60, kResearchSound, kFirepower2},
        {"second firepower", kFirepower2, true, 1, 100, 90, kResearchSound, kArmour},
        {"ship speed", kShipSpeed1, false, 0, 160, 150, kUpgradeSound, kShipSpeed2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRound();
        // Cleared after the round has started, so the count of one checked below belongs to this
        // purchase alone.
        plays.fill(0);
        upgrades->turretsResearched = c.turretsResearched;
        upgrades->firepowerLevel = c.firepower;
        upgrades->gold = c.gold;

        Choose(c.entry);

        switch (c.entry) {
        case kResearchTurrets:
            EXPECT_TRUE(upgrades->turretsResearched);
            // Research also switches the tank to mode 1, besides setting the flag.
            EXPECT_EQ(tank->GetMode(), 1);
            break;
        case kShipSpeed1: EXPECT_EQ(upgrades->shipSpeedLevel, 1); break;
        default: EXPECT_EQ(upgrades->firepowerLevel, c.firepower + 1);
        }
        EXPECT_FLOAT_EQ(upgrades->gold, c.gold - c.price);
        // Without a session the sound plays although this tank is not game.localTank; a host plays
        // it for the local tank only.
        EXPECT_EQ(plays[size_t(c.sound)], 1);
        EXPECT_EQ(upgrades->upgradeCursor, c.cursorAfter);
        EXPECT_FLOAT_EQ(tank->reloadTimer, 75);
    }
}

TEST_F(UpgradeMenuTest, APurchaseIsRefusedWithoutTheGoldOrPastTheTopLevel) {
    StartRound();
    upgrades->gold = 100;
    Choose(kShipSpeed1);  // costs 150
    EXPECT_EQ(upgrades->shipSpeedLevel, 0);
    EXPECT_FLOAT_EQ(upgrades->gold, 100);
    EXPECT_EQ(upgrades->upgradeCursor, kShipSpeed1);
    EXPECT_EQ(plays[kUpgradeSound], 0);
    // A refusal for lack of gold starts the reload wait just as a purchase does.
    EXPECT_FLOAT_EQ(tank->reloadTimer, 75);

    // At the top level the entries are hidden, and choosing one (wherever the cursor came from)
    // buys nothing.
    upgrades->gold = 1000;
    upgrades->turretsResearched = true;
    upgrades->firepowerLevel = 2;
    upgrades->armourLevel = 1;
    upgrades->shipFirepowerLevel = 2;
    for (int entry : {kFirepower1, kFirepower2, kArmour, kShipFirepower2, kResearchTurrets}) {
        Choose(entry);
        // A refused choice leaves the cursor where it was, even on a hidden entry.
        EXPECT_EQ(upgrades->upgradeCursor, entry);
    }
    EXPECT_EQ(upgrades->firepowerLevel, 2);
    EXPECT_EQ(upgrades->armourLevel, 1);
    EXPECT_EQ(upgrades->shipFirepowerLevel, 2);
    EXPECT_FLOAT_EQ(upgrades->gold, 1000);
}

TEST_F(UpgradeMenuTest, AnotherTanksCursorLeavesWhatItBoughtOut) {
    StartRound();
    // The point of the test is a tank that is not the local one: its cursor has to follow its own
    // levels, though the menu's flags are shared.
    ASSERT_NE(game.localTank, tank);
    upgrades->turretsResearched = true;
    upgrades->gold = 500;
    Choose(kArmour);
    EXPECT_EQ(upgrades->armourLevel, 1);
    EXPECT_EQ(upgrades->upgradeCursor, kResearchMagnet);
    // The second try is on an entry now bought out, so the 80 gold is taken once.
    Choose(kArmour);
    EXPECT_EQ(upgrades->armourLevel, 1);
    EXPECT_FLOAT_EQ(upgrades->gold, 420);
}

TEST_F(UpgradeMenuTest, AHeldStickStepsEveryElevenTicksPastHiddenEntries) {
    StartRound();
    upgrades->upgradeCursor = kResearchTurrets;  // page 0 shows 4, 5 and 9 before research
    // Half a push on each of two axes adds up to a full one and passes the dead zone, whose edge
    // the last part places between 0.79 and 0.81.
    pad.turn = 0.5f;
    pad.moveX = 0.5f;
    std::vector<int> cursor;
    for (int tick = 1; tick <= 23; ++tick) {
        game.HandleUpgradeMenu(tank);
        cursor.push_back(upgrades->upgradeCursor);
    }
    // Steps fall on ticks 1, 12 and 23, which are indices 0, 11 and 22: magnet research, then the
    // exit past the hidden entries 6 to 8, then round the ring to turret research.
    std::vector<int> expected(23, kResearchMagnet);
    std::fill(expected.begin() + 11, expected.end(), kExitResearch);
    expected.back() = kResearchTurrets;
    EXPECT_EQ(cursor, expected);

    // Backwards, and nothing inside the dead zone.
    pad.turn = pad.moveX = 0;
    // The last step was on tick 23. Ten idle ticks use up the repeat wait, so it is the dead zone
    // and not the wait that stops the push of 0.79.
    for (int tick = 0; tick < 10; ++tick) game.HandleUpgradeMenu(tank);
    pad.moveZ = -0.79f;
    game.HandleUpgradeMenu(tank);
    EXPECT_EQ(upgrades->upgradeCursor, kResearchTurrets);
    pad.moveZ = -0.81f;
    game.HandleUpgradeMenu(tank);
    EXPECT_EQ(upgrades->upgradeCursor, kExitResearch);
}

TEST_F(UpgradeMenuTest, ACursorThatNamesNoEntryIsAClosedMenu) {
    StartRound();
    upgrades->gold = 1000;
    for (int cursor : {-1, kUpgradeMenuEntries, 1000}) {
        SCOPED_TRACE(cursor);
        upgrades->upgradeCursor = cursor;
        game.HandleUpgradeMenu(tank);
        EXPECT_EQ(upgrades->upgradeCursor, kClosed);
        // Neither a step nor fire reads an entry that is not there.
        pad.turn = 1;
        // With the repeat wait at zero a step is due at once, so the next call meets the bad
        // cursor with stick and fire together.
        upgrades->menuRepeat = 0;
        Choose(cursor);
        pad.turn = 0;
        EXPECT_EQ(upgrades->upgradeCursor, kClosed);
        EXPECT_FLOAT_EQ(upgrades->gold, 1000);
    }
}

TEST_F(UpgradeMenuTest, ExitClosesTheMenuUnlessTheTankWaitsToBeRebuilt) {
    StartRound();
    Choose(kExitResearch);
    EXPECT_FALSE(tank->menuOpen);
    EXPECT_TRUE(tank->menuDismissed);
    EXPECT_EQ(upgrades->upgradeCursor, kClosed);

    tank->menuOpen = true;
    tank->menuDismissed = false;
    // A respawn tick still ahead marks a tank waiting to be rebuilt. Leaving the ships page then
    // goes up to the top page's exit, and the menu stays open.
    tank->respawnTick = clock.Ticks() + 1000;
    Choose(kExitShips);
    EXPECT_TRUE(tank->menuOpen);
    EXPECT_EQ(upgrades->upgradeCursor, kExitTop);

    // The rebuilt tank's menu closes, even with fire held; a closed menu ignores stick and fire.
    clock.Advance(1000);
    pad.fire = 1;
    pad.turn = 1;
    tank->reloadTimer = 0;
    game.HandleUpgradeMenu(tank);
    // HandleUpgradeMenu itself ends the wait once the clock reaches the tick, and resets it to 0,
    // which means no wait.
    EXPECT_EQ(tank->respawnTick, 0u);
    EXPECT_FALSE(tank->menuOpen);
    EXPECT_EQ(upgrades->upgradeCursor, kClosed);
    game.HandleUpgradeMenu(tank);
    EXPECT_EQ(upgrades->upgradeCursor, kClosed);
    // A press that was taken would have left 75 here.
    EXPECT_FLOAT_EQ(tank->reloadTimer, 0);
}

TEST_F(UpgradeMenuTest, ShipUpgradesNeedAFactoryOfTheTanksOwn) {
    StartRound();
    game.UpdateShipsMenuItem(tank);
    EXPECT_FALSE(game.upgradeMenu[kShipsPage].unavailable);
    Choose(kShipsPage);
    EXPECT_EQ(upgrades->upgradeCursor, kShipSpeed1);

    Tank* other = game.tanks[1];
    other->menuOpen = true;
    // The entry has one unavailable flag for the tanks together, so this call replaces the answer
    // just given for green's tank.
    game.UpdateShipsMenuItem(other);
    EXPECT_TRUE(game.upgradeMenu[kShipsPage].unavailable);
    Choose(kShipsPage, other);
    EXPECT_EQ(other->controller->upgradeCursor, kShipsPage);
    // Unlike a purchase refused for lack of gold, firing on an unavailable entry does not start
    // the reload wait.
    EXPECT_FLOAT_EQ(other->reloadTimer, 0);
}

TEST_F(UpgradeMenuTest, TheHostSendsEachCursorChangeAndPlaysOnlyTheLocalTanksSounds) {
    Session(true);
    game.localTankId = 1;
    StartRound();
    Tank* other = game.tanks[1];
    ASSERT_EQ(game.localTank, other);  // the last human-driven tank
    upgrades->gold = other->controller->gold = 1000;
    Choose(kResearchTurrets);
    EXPECT_TRUE(upgrades->turretsResearched);
    EXPECT_EQ(plays[kResearchSound], 0);
    Choose(kResearchTurrets, other);
    EXPECT_EQ(plays[kResearchSound], 1);

    // Drops what the round's start and the two purchases queued, so that the list compared below
    // holds just the events of the last two calls.
    FreeEvents(game.session->eventsToAllUnreliable);
    upgrades->upgradeCursor = kExitResearch;
    game.HandleUpgradeMenu(tank);  // no change
    Choose(kExitResearch);
    EXPECT_EQ(Events(game.session->eventsToAllUnreliable, 3),
              (std::vector<std::vector<int32_t>>{{int32_t(NetEventCode::UpgradeMenuCursor), tank->id, kClosed}}));
}

TEST_F(UpgradeMenuTest, GameTracksCycleFromARandomFirstOne) {
    gameTrackCounter = -1;
    os::SRand(12);
    // A second generator with the same seed foretells the number the game will draw for its first
    // track.
    os::Random probe(12);
    const int first = int(float(probe.Next()) / 32767.0f * 7);
    // Eight plays exceed the six tracks, so the cycle has to wrap: a first value of 4 gives tracks
    // 5, 6, 1, 2 and so on.
    for (int i = 0; i < 8; ++i) game.PlayNextGameTrack();
    ASSERT_EQ(tracks.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tracks[size_t(i)], "Music//game" + std::to_string((first + i) % 6 + 1) + ".mp3");
    // The counter is global; -1 makes the next user draw a random first track again.
    gameTrackCounter = -1;
}

TEST_F(UpgradeMenuTest, AnEntryDrawsItsIconAtItsOffsetAndItsLabelLeftOfTheIconColumn) {
    using Vertex = gfx::VertexScreenColorTex;
    tvtest::TempDir dir;
    // Declared after dir so that it is destroyed first, and the working directory is left before
    // the folder goes.
    tvtest::ScopedCwd cwd{dir.Path()};
    dir.Write("on.tga", tvtest::Tga(64, 32));
    // The two textures differ in shape, yet the same rectangle is expected for both, so the icon's
    // size must come from the arguments.
    dir.Write("off.tga", tvtest::Tga(32, 32));
    Sprite2D on, off;
    ASSERT_TRUE(on.LoadTexture(*device, "on.tga"));
    ASSERT_TRUE(off.LoadTexture(*device, "off.tga"));
    UpgradeMenuItem item;
    item.Init(kShipsPage, kResearchPage, kExitTop, 2, kShipSpeed1, 0.08f, "Upgrade Ships", &on, &off);
    ASSERT_EQ(globalState.screenWidth, 800);
    ASSERT_EQ(globalState.screenHeight, 600);

    struct Case {
        bool enabled, unavailable;
        const Sprite2D* drawn;
    } cases[] = {{true, false, &on}, {true, true, &off}, {false, false, nullptr}};
    for (const Case& c : cases) {
        item.enabled = c.enabled;
        item.unavailable = c.unavailable;
        // Present empties the list of recorded draws, so each case sees its own draw or none.
        device->Present();
        item.DrawIcon(0.5f, 0.5f, 0.05f);
        if (!c.drawn) {
            EXPECT_TRUE(device->Draws().empty());
            continue;
        }
        ASSERT_EQ(device->Draws().size(), 1u);
        EXPECT_EQ(device->Draws()[0].state.textures[0], c.drawn->GetTexture());
        // At 800 by 600 the centre is (464, 300) and the half size 40 by 30. That gives 424 to 504
        // and 270 to 330, each half a pixel less in the checks.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0, maxV = 0;
        for (const Vertex& v : device->Draws()[0].VerticesAs<Vertex>()) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            maxU = std::max(maxU, v.u), maxV = std::max(maxV, v.v);
        }
        // Centred at (0.58, 0.5) of the screen, 0.05 of its width and height each way, in whole
        // pixels.
        EXPECT_NEAR(minX, 423.5f, 1);
        EXPECT_NEAR(maxX, 503.5f, 1);
        EXPECT_NEAR(minY, 269.5f, 1);
        EXPECT_NEAR(maxY, 329.5f, 1);
        EXPECT_FLOAT_EQ(maxU, 1);
        EXPECT_FLOAT_EQ(maxV, 1);
    }

    TextureFont font("Arial", 32, TextureFont::kBold);
    std::string error;
    ASSERT_TRUE(font.CreateDeviceObjects(*device, &error)) << error;
    ASSERT_TRUE(font.RestoreDeviceObjects());
    TextureFont* savedFont = globalState.font;
    globalState.font = &font;
    device->Present();
    item.unavailable = true;
    item.DrawLabel(0.5f, 0.5f);
    EXPECT_TRUE(device->Draws().empty());
    item.unavailable = false;
    // The last icon case left enabled false, and the label is still drawn: DrawLabel goes by
    // unavailable alone.
    item.DrawLabel(0.5f, 0.5f);
    float minX = 1e9f, minY = 1e9f;
    for (const gfx::DrawRecord& d : device->Draws())
        for (const Vertex& v : d.VerticesAs<Vertex>()) {
            minX = std::min(minX, v.x), minY = std::min(minY, v.y);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
    // The label starts at x' = (0.5 - 0.18) * 2 - 1 + 0.8 - w * 4.857e-4 and y' = (0.5 - 0.02) * 2 - 1,
    // give or take the glyphs' own margins.
    const float w = float(font.GetTextExtent("Upgrade Ships").width);
    // Adding 1 and multiplying by 400 turns the -1 to 1 range into pixels. The start is 576 less
    // about 0.194 per unit of label width, so a label 100 wide begins near 556.6 and a longer one
    // further left.
    const float startX = ((0.5f - 0.18f) * 2 - 1 + 0.8f - w * 4.8571432e-4f + 1) * 400;
    EXPECT_NEAR(minX, startX, 6);
    EXPECT_NEAR(minY, ((0.5f - 0.02f) * 2 - 1 + 1) * 300, 1);
    // The global pointer is put back before the local font is torn down, or later drawing would
    // use a dead font.
    globalState.font = savedFont;
    font.InvalidateDeviceObjects();
    font.DestroyDeviceObjects();
}

}  // namespace
