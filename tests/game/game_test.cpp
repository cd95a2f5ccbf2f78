/*
 * Checks the game object without the application around it: its starting state, the lookup of
 * controllers, the clearing of the world and the choice of tuning values for a map. The tests
 * share a fixture that builds a game on a headless device and a manual clock. Some of what they
 * touch outlives a test, namely the global state, the current tuning and the message box hook, so
 * the fixtures put it back when they end.
 */
#include <gtest/gtest.h>

#include "platform/os/message_box.h"
#include "shell/font/texture_font.h"
#include "shell/particles/particle_system.h"
#include "support/temp_dir.h"
#include "game/game.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning_file.h"
#include "game_fixture.h"

namespace {

using GameTest = tvtest::GameFixture;

TEST_F(GameTest, StartsInTheMainMenuWithNothingLoaded) {
    EXPECT_EQ(game.state, GameState::MainMenu);
    EXPECT_EQ(game.map, nullptr);
    EXPECT_EQ(game.localTankId, -1);
    EXPECT_EQ(game.localTank, nullptr);
    EXPECT_EQ(game.session, nullptr);
    EXPECT_EQ(menu.game, &game);
    EXPECT_EQ(game.tanksPerTeam, (std::array<int, 4>{2, 2, 2, 2}));
    for (const UpgradeMenuItem& item : game.upgradeMenu) EXPECT_FALSE(item.enabled);
}

// A test leaves nothing in the shared state that still refers to its device: a later test in
// the same program would otherwise draw the font's texts through the device already destroyed.
TEST(GameFixtureLifetime, TheSharedStateLetsGoOfTheDeviceWithTheFixture) {
    // Built by hand so that its destructor runs inside the test. TestBody is pure virtual in the
    // base and needs a body, and the using declaration makes the protected device reachable.
    struct OneTest : tvtest::GameFixture {
        void TestBody() override {}
        using GameFixture::device;
    };
    {
        OneTest test;
        ASSERT_EQ(globalState.device, test.device.get());
        ASSERT_TRUE(globalState.font->CreateDeviceObjects(*test.device));
        ASSERT_TRUE(globalState.font->RestoreDeviceObjects());
        // The texture has to exist here, or finding it null after the fixture is gone would prove
        // nothing.
        ASSERT_NE(globalState.font->GlyphTexture(), nullptr);
    }
    EXPECT_EQ(globalState.device, nullptr);
    EXPECT_EQ(globalState.font->GlyphTexture(), nullptr);
}

// A positive id names a unit and a negative one a colour, as -(colour + 1): -3 asks for colour 2
// and -2 for colour 1. Id 2 finds index 2, the unit with that id, although index 0 already has
// colour 2. In a team game -3 finds nothing.
TEST_F(GameTest, FindsControllersByUnitIdOrColour) {
    AddTank(5, 2, false);
    game.controllers.push_back(new TankController(nullptr, true, nullptr));  // a controller without a tank is skipped
    AddTank(2, 2, false);
    AddTank(3, 1, false);
    // Three controllers with tanks and one without. A failed search returns this count as its
    // index, together with a null controller.
    const int count = 4;
    struct Case {
        int id;
        bool teamGame;
        int index;  // count for none
    } cases[] = {
        {2, false, 2},    {5, false, 0},  {7, false, count},
        {-3, false, 0},   // no unit id -3: the first tank of colour 2
        {-2, false, 3},   {-3, true, count}, {-9, false, count}, {0, false, count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        game.teamGame = c.teamGame;
        auto [controller, index] = game.FindControllerByTankId(c.id);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(controller, c.index < count ? game.controllers[c.index] : nullptr);
    }
}

TEST_F(GameTest, ClearingTheWorldDeletesObjectsAndEmptiesTheGrid) {
    game.spatialGrid.Reset(4);
    // Clearing an empty world must work too, and it keeps the grid's size.
    game.ClearObjectLists();
    EXPECT_EQ(game.spatialGrid.CellCount(), 4);

    Tank* tank = AddTank(0, 0, true);
    game.particles.push_back(NewParticles());
    // One object of every kind the world holds; the leak checker sees what is not deleted.
    game.crates.push_back(new Crate(nullptr, WeaponDef(), 0, 0, 0));
    game.turrets.push_back(new Turret(nullptr, 0, 0, 0, 0, 0, 0, TurretKind::Gun, 0, 0, ~0));
    game.minerals.push_back(new Mineral(Mineral::AtRest{}, nullptr, nullptr, 0, 0, 0));
    game.bases.push_back(new Base(Base::Models{}, 0, 0, 0, 0, 0, nullptr, 10, 10, ~0));
    game.factories.push_back(new Factory(nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr, 10, 10, ~0));
    game.ships.push_back(new Ship(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0.03f, 0, 10, 10, ~0));
    game.volcanoes.push_back(new Volcano(nullptr, nullptr, 0, 0, 0, 0));
    game.floatingTexts.push_back(new FloatingText(nullptr, "+1", 0, 0, 0xFF00));
    game.localTank = tank;
    game.localTankId = 0;
    // The cell holds a second pointer to a tank that the tank list owns, so clearing must empty
    // the cell without deleting the tank again.
    game.spatialGrid[1].push_back(tank);
    game.ClearObjectLists();
    EXPECT_TRUE(game.tanks.empty());
    EXPECT_TRUE(game.controllers.empty());
    EXPECT_TRUE(game.particles.empty());
    EXPECT_TRUE(game.crates.empty() && game.turrets.empty() && game.minerals.empty() && game.bases.empty());
    EXPECT_TRUE(game.factories.empty() && game.ships.empty() && game.volcanoes.empty());
    EXPECT_TRUE(game.floatingTexts.empty());
    EXPECT_EQ(game.localTank, nullptr);
    // The id survives although the pointer is reset, and the grid keeps its four cells while their
    // contents go.
    EXPECT_EQ(game.localTankId, 0);
    EXPECT_EQ(game.spatialGrid.CellCount(), 4);
    EXPECT_TRUE(game.spatialGrid[1].empty());
}

class GameSettingsTest : public tvtest::GameFixture {
protected:
    // A complete file of version 1.1 whose turret cost is `turretCost` and whose colours all
    // default to `weapon`.
    static std::string File(int turretCost, const std::string& weapon) {
        std::string text = "Version 1.1\nTurretCost " + std::to_string(turretCost) + "\n";
        // With the turret cost this makes 21 settings, followed by ten weapon rows, eight colour
        // lines and the closing line with the tank's acceleration and speed.
        for (int i = 1; i < 21; ++i) text += "Setting " + std::to_string(i) + "\n";
        for (int k = 0; k < 10; ++k) text += "a 1 b 2 c 3 d 4 e 5 f 0.5 g 7\n";
        for (int c = 0; c < 8; ++c) text += "Colour " + weapon + "\n";
        return text + "Acceleration 0.003 Speed 0.2\n";
    }

    void SetUp() override {
        // Messages are collected in place of a box on screen, so a test can count them.
        os::SetMessageBoxHook([this](const std::string&, const std::string& text, os::MessageIcon) {
            messages.push_back(text);
        });
    }
    // The hook captures this fixture and must not outlive it. The tuning is global, so the
    // built-in values return for whichever test runs next.
    void TearDown() override {
        os::SetMessageBoxHook(nullptr);
        currentTuning = BuiltInTuning().tuning;
    }

    // Declared before cwd, which needs its path. On destruction cwd goes first, while the folder
    // still exists.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::vector<std::string> messages;
};

// The game never plays with values it did not read: a damaged file puts the built-in ones in
// force, not the previous map's nor zeros.
TEST_F(GameSettingsTest, ADamagedFilePutsTheBuiltInValuesInForce) {
    dir.Write("GameSettings.txt", File(70, "Homing"));
    // The map has no tuning file of its own yet, so the general GameSettings.txt supplies the
    // values, without a message.
    game.LoadGameSettings("Maps//arena.map.txt");
    EXPECT_EQ(currentTuning.settings.TurretCost, 70);
    EXPECT_EQ(currentTuning.weapons[9].ammunition, 5);
    // Homing is weapon 9, given to all eight colours.
    EXPECT_EQ(game.teamDefaultWeapon, (std::array<int, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_TRUE(messages.empty());

    std::string cut = File(80, "Rocket");
    // Cut before the first colour line: the settings and weapons are complete, but the colours and
    // the closing line are gone.
    dir.Write("Maps/arena.map.txt", cut.substr(0, cut.find("Colour")));
    game.LoadGameSettings("Maps//arena.map.txt");
    EXPECT_EQ(messages.size(), 1u);
    // Neither the 80 read before the cut nor the 70 of the intact GameSettings.txt may remain; a
    // damaged map file does not fall back to the general one.
    EXPECT_EQ(currentTuning.settings, BuiltInTuning().tuning.settings);
    EXPECT_EQ(currentTuning.weapons, BuiltInTuning().tuning.weapons);
    // The comparisons above would also hold if the built-in values were all zero, so one is
    // checked to be positive.
    EXPECT_GT(currentTuning.settings.BaseHp, 0);
    EXPECT_EQ(game.teamDefaultWeapon, BuiltInTuning().defaultWeapons);

    dir.Write("Maps/arena.map.txt", File(80, "Rocket"));
    game.LoadGameSettings("Maps//arena.map.txt");
    // Both files are whole now, and the map's 80 wins over the general 70.
    EXPECT_EQ(currentTuning.settings.TurretCost, 80);
    EXPECT_FLOAT_EQ(currentTuning.settings.TankMaxSpeed, 0.2f);
    // Rocket is weapon 4; index 7 is the last colour, so the list was read to its end.
    EXPECT_EQ(game.teamDefaultWeapon[7], 4);
}

}  // namespace
