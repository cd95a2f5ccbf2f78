/*
 * Takes maps through New, Save As and Open and checks that what was drawn comes back from the
 * file, that a failed load leaves the editor with no map, and that placement records and computer
 * players follow the map. The fixture queues the file chooser's answer, then handles the menu
 * command; a save also needs frames until its state is Idle again. Paths are relative to a
 * temporary working directory, and message boxes are caught by a hook and collected. Open replaces
 * the map and its objects, so a test must copy what it wants to compare beforehand.
 */
#include <cmath>

#include "editor/editor_fixture.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "support/temp_dir.h"
#include "world/ai/tank_controller.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"

namespace {

using tvtest::EditorTest;

class MapFileTest : public EditorTest {
protected:
    // The base fixture has already created the editor when this body runs, but dir and cwd are
    // ready, so Maps is made in the temporary directory.
    MapFileTest() {
        os::CreateDirectories(dir / "Maps");
        hook = os::SetMessageBoxHook([this](const std::string&, const std::string& text, os::MessageIcon) {
            messages.push_back(text);
        });
    }
    // The hook's lambda captures this fixture, so the earlier hook has to be back before the
    // members it writes to are gone.
    ~MapFileTest() override { os::SetMessageBoxHook(hook); }

    // Save As to the path, then frames until the file is written.
    void SaveAs(const std::string& path) {
        // Queued before the command, because the chooser takes its answer while the command is
        // being handled.
        shell->QueueFileChoice(path);
        PostAndHandle(kCommandSaveAs);
        ASSERT_EQ(c->saveState, SaveState::Armed);
        // The limit turns a save that never ends into a failure, not a hang: 5000 frames of 16 ms
        // are 80 s of the stepped clock. A failed assertion here leaves only this helper, and the
        // calling test goes on.
        for (int i = 0; i < 5000 && c->saveState != SaveState::Idle; ++i) Frame();
        ASSERT_EQ(c->saveState, SaveState::Idle);
    }
    void Open(const std::string& path) {
        // No frames are needed after this: the tests look at the loaded map as soon as the command
        // has been handled.
        shell->QueueFileChoice(path);
        PostAndHandle(kCommandOpen);
    }

    // The order matters: cwd needs the path of dir, and being declared later it is destroyed
    // first, so the old working directory is restored while this one still exists.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::vector<std::string> messages;
    os::MessageBoxHook hook;
};

TEST_F(MapFileTest, ANewMapFitsTheViewSymmetrically) {
    c->turrets.push_back(new Turret(c->map.get(), 0, 0, 1, 4, 1, 0, TurretKind::Gun, 0, 0, 0));
    PostAndHandle(kCommandNew);
    const GameMap& m = *c->map;
    EXPECT_TRUE(c->turrets.empty());
    EXPECT_GT(m.MaxX(), 0);
    EXPECT_FLOAT_EQ(m.MinX(), -m.MaxX());
    EXPECT_FLOAT_EQ(m.MinZ(), -m.MaxZ());
    EXPECT_FLOAT_EQ(m.MapSize(), m.MaxX() - m.MinX());
    // The bounds are the ground at the view's corner, the depth cut to 90 %.
    const Camera& camera = globalState.camera;
    EXPECT_NEAR(m.MaxX(), camera.viewMaxX - camera.position.x, 0.1f);
    EXPECT_NEAR(m.MaxZ(), 0.9f * (camera.viewMaxZ - camera.position.z), 0.1f);
    EXPECT_EQ(m.WallCount(), 0);
}

TEST_F(MapFileTest, AMapDrawnSavedAndOpenedAgainIsTheSame) {
    GameMap* m = c->map.get();
    m->SetBounds(-60, -45, 60, 45);
    c->turrets.push_back(new Turret(m, 2, 2, 10, 4, -20, 1.25f, TurretKind::MagneticTower, 0, 0, 0));
    c->turrets.push_back(new Turret(m, 5, 5, -10, 4, 20, 0.5f, TurretKind::Gun, 0, 0, 0));
    c->toolMode = ToolMode::Volcanoes;
    c->PlaceObject(30, 30);
    // The editor picks the volcano's yaw, so it is read back here to compare after loading.
    const float yaw = c->volcanoes[0]->yaw;
    auto models = Factory::TableModels(1);
    c->factories.push_back(new Factory(models[0], models[1], -30, 0, -30, 0.75f, 1, 1, m, 0, 0, 0));
    c->toolMode = ToolMode::Bases;
    // Placing a base also adds a tank start of its colour. Colour 3 goes first, at x = 3 * 10 - 40
    // = -10, then colour 0 at -40, so the regrouping by colour on loading shows as a changed
    // order.
    for (int colour : {3, 0}) {
        c->currentColour = colour;
        c->PlaceObject(float(colour) * 10 - 40, 0);
    }
    c->tankStarts.back()->heading = 2.5f;
    std::vector<math::Vec3> corners;
    // A wall with the full kMaxWallPoints corners, on a circle of radius 8 about (20, 0): the
    // first is at (28, 0) and each next one 0.3 radians on.
    for (int i = 0; i < kMaxWallPoints; ++i) {
        const float a = -float(i) * 0.3f;
        corners.push_back({20 + 8 * std::cos(a), 0, 8 * std::sin(a)});
    }
    ASSERT_TRUE(m->AddWallFromCorners(corners.data(), 5, kMaxWallPoints));
    m->hints.emplace_back(nullptr, "look\r\nhere", 5.0f, 6.0f, 30.0f, 30.0f, MapHint::kMapHintKind);

    SaveAs("Maps/drawn.map");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app.WindowTitle(), "drawn.map - Tarvok Map Maker 1.6");
    // Walls, turrets and bases are copied out now, as m must not be read through once Open has
    // replaced the map.
    const std::vector<WallRecord> walls{m->GetWall(0).Record()};
    auto turrets = m->turretPlacements;
    for (TurretPlacement& t : turrets) t.y = 0;  // the file keeps a turret's ground position only
    const auto bases = m->basePlacements;

    Open("Maps/drawn.map");
    ASSERT_NE(c->map, nullptr);
    ASSERT_NE(c->map.get(), m);
    const GameMap& read = *c->map;
    EXPECT_FLOAT_EQ(read.MapSize(), 120);
    EXPECT_EQ(read.turretPlacements, turrets);
    EXPECT_EQ(read.basePlacements, bases);
    ASSERT_EQ(read.WallCount(), 1);
    EXPECT_EQ(read.GetWall(0).Record(), walls[0]);
    EXPECT_EQ(read.GetWall(0).PointCount(), kMaxWallPoints);
    ASSERT_EQ(read.hints.size(), 1u);
    EXPECT_EQ(read.hints[0].text, "look\r\nhere");
    EXPECT_EQ(read.options.settingsFileName, "Maps/drawn.map.txt");
    // The objects are made again from the records.
    ASSERT_EQ(c->turrets.size(), 2u);
    EXPECT_EQ(c->turrets.front()->turretKind, TurretKind::MagneticTower);
    EXPECT_FLOAT_EQ(c->turrets.front()->turretAngle, 1.25f);
    ASSERT_EQ(c->volcanoes.size(), 1u);
    EXPECT_FLOAT_EQ(c->volcanoes[0]->yaw, yaw);
    ASSERT_EQ(c->factories.size(), 1u);
    EXPECT_FLOAT_EQ(c->factories[0]->yaw, 0.75f);
    EXPECT_EQ(c->factories[0]->colour, 1);
    EXPECT_EQ(c->bases.size(), 2u);
    // Tank starts come back grouped by colour.
    ASSERT_EQ(c->tankStarts.size(), 2u);
    EXPECT_EQ(c->tankStarts[0]->colour, 0);
    // The heading was set on the last start placed, the one of colour 0, which now comes first.
    EXPECT_FLOAT_EQ(c->tankStarts[0]->heading, 2.5f);
    EXPECT_FLOAT_EQ(c->tankStarts[0]->position.z, 10);
    EXPECT_EQ(c->tankStarts[1]->colour, 3);
    EXPECT_EQ(app.WindowTitle(), "drawn.map - Tarvok Map Maker 1.6");

    // Saved again without edits, the placements are the same.
    SaveAs("Maps/again.map");
    Open("Maps/again.map");
    EXPECT_EQ(c->map->turretPlacements, turrets);
    EXPECT_EQ(c->map->basePlacements, bases);
    EXPECT_EQ(c->map->startColour[0], 0);
    EXPECT_EQ(c->map->startColour[1], 3);
}

TEST_F(MapFileTest, AnOpenedMapsTankStartsHaveComputerPlayersOfItsKindsWithItsGold) {
    GameMap& m = *c->map;
    // Indexed by colour: the start of colour 0 gets kPlayerHard and that of colour 7 the last
    // entry, kPlayerMediumSneaky. The starts are added in the opposite order, so matching by
    // position would fail.
    m.aiKind = {kPlayerHard, kPlayerEasy, kPlayerMediumAttack, kPlayerEasy, kPlayerEasy, kPlayerEasy, kPlayerEasy, kPlayerMediumSneaky};
    m.options.startingGold = 55;
    c->tankStarts.push_back(new Tank(&m, 5, 0, 6, 7, 7, 0));
    c->tankStarts.push_back(new Tank(&m, -5, 0, 6, 0, 0, 0));
    SaveAs("Maps/players.map");
    Open("Maps/players.map");
    ASSERT_EQ(c->tankStarts.size(), 2u);
    ASSERT_EQ(c->tankStartControllers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const TankController& controller = *c->tankStartControllers[i];
        const Tank* tank = c->tankStarts[i];
        EXPECT_EQ(controller.tank, tank);
        EXPECT_EQ(tank->controller, &controller);
        EXPECT_TRUE(controller.isAi);
        EXPECT_EQ(controller.personality, c->map->aiKind[size_t(tank->colour)]);
        EXPECT_EQ(controller.gold, 55);
        EXPECT_EQ(controller.ammo, c->DefaultWeapon(tank->colour).ammunition);
    }
    EXPECT_EQ(c->tankStartControllers[0]->personality, kPlayerHard);  // green, regrouped first
    EXPECT_EQ(c->tankStartControllers[1]->tank->colour, 7);
    // The controllers go with their tanks.
    PostAndHandle(kCommandNew);
    EXPECT_TRUE(c->tankStartControllers.empty());
}

TEST_F(MapFileTest, CancellingSaveAsStillUpdatesThePlacementRecords) {
    c->turrets.push_back(new Turret(c->map.get(), 4, 4, 7, 4, 8, 0, TurretKind::Gun, 0, 0, 0));
    // An empty choice stands for a cancelled chooser. The records are still rebuilt from the
    // turret list, while the save state stays Idle and the title unchanged.
    shell->QueueFileChoice(std::nullopt);
    PostAndHandle(kCommandSaveAs);
    EXPECT_EQ(c->saveState, SaveState::Idle);
    ASSERT_EQ(c->map->turretPlacements.size(), 1u);
    EXPECT_EQ(c->map->turretPlacements[0].colour, 4);
    EXPECT_EQ(app.WindowTitle(), kUntitledTitle);
}

TEST_F(MapFileTest, AFileThatDoesNotLoadLeavesNoMapUntilNew) {
    ASSERT_TRUE(os::WriteFileAtomic("Maps/broken.map", std::string("not a map")));
    SaveAs("Maps/cut.map");
    std::string whole;
    ASSERT_TRUE(os::ReadTextFile("Maps/cut.map", whole));
    // The second bad file is a real save cut to half its bytes, so it begins correctly and then
    // ends too early.
    ASSERT_TRUE(os::WriteFileAtomic("Maps/cut.map", whole.substr(0, whole.size() / 2)));
    for (const char* path : {"Maps/broken.map", "Maps/cut.map"}) {
        messages.clear();
        // The round before left no map, and the turret below needs one, so each round starts with
        // New.
        PostAndHandle(kCommandNew);
        c->turrets.push_back(new Turret(c->map.get(), 0, 0, 1, 4, 1, 0, TurretKind::Gun, 0, 0, 0));
        Open(path);
        EXPECT_EQ(c->map, nullptr);
        // No object is left pointing at the map that went; the window is titled with the file.
        EXPECT_TRUE(c->turrets.empty());
        EXPECT_EQ(app.WindowTitle(), std::string(os::FileNamePart(path)) + kTitleSuffix);
        ASSERT_EQ(messages.size(), 1u) << path;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with these words.
        EXPECT_EQ(messages[0].rfind(std::string("Cannot load map ") + path, 0), 0u);
        // Map commands do nothing, frames draw nothing, and New gives a map again.
        PostAndHandle(kCommandSaveAs);
        PostAndHandle(kCommandMapOptions);
        Frames(2);
        app.Render();
        EXPECT_TRUE(shell->DialogsShown().empty());
    }
    PostAndHandle(kCommandNew);
    EXPECT_NE(c->map, nullptr);
}

}  // namespace
