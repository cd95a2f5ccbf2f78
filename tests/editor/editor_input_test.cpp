/*
 * Drives the headless editor's controller with scripted keys and button clicks and checks what
 * they do to the map, the camera and the placed objects. Most tests put objects straight into the
 * controller's lists, set the tool mode and run frames, so a key goes from the scripted source
 * through the input system into the frame update. The zoom test and the two saving tests call the
 * input steps themselves, to fix their number and order. The camera is shared through globalState,
 * and the fixture resets it before it creates the application.
 */
#include "editor/editor_fixture.h"
#include "editor/editor_keys.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"

namespace {

using tvtest::EditorTest;
namespace key = editor_key;

// A map of size 200 that scrolls, with the buttons that say so.
void MakeScrolling(EditorController& c) {
    c.map->SetBounds(-100, -100, 100, 100);
    // No click runs here, so the map's flag and the button's state are both set by hand to agree.
    c.map->scrolling = 1;
    c.buttons[kScrollingMap].pressed = 1;
}

TEST_F(EditorTest, WrapAroundImpliesScrollingAndScrollingOffEndsBoth) {
    Click(kWrapAroundMap);
    Frame();
    EXPECT_TRUE(c->map->wrapAround && c->map->scrolling);
    EXPECT_TRUE(c->buttons[kScrollingMap].pressed);
    EXPECT_TRUE(c->buttons[kZoomIn].visible);
    // Off centre on purpose: without this the checks on x and height below could pass on a camera
    // that was never reset.
    globalState.camera.SetPosition(30, 80, 40);
    Click(kScrollingMap);
    Frame();
    EXPECT_FALSE(c->map->wrapAround || c->map->scrolling);
    EXPECT_FALSE(c->buttons[kWrapAroundMap].pressed);
    EXPECT_FALSE(c->buttons[kZoomIn].visible);
    EXPECT_FLOAT_EQ(globalState.camera.position.x, 0);
    EXPECT_FLOAT_EQ(globalState.camera.position.y, c->map->gameViewHeight);
}

TEST_F(EditorTest, ZoomStopsAtHeightFiftyAndAtTheMapSize) {
    MakeScrolling(*c);
    struct Case {
        int button;
        float start;
        bool moves;
    } cases[] = {{kZoomIn, 60, true}, {kZoomIn, 50, false}, {kZoomOut, 150, true}, {kZoomOut, 200, false}};
    for (const Case& k : cases) {
        globalState.camera.SetPosition(0, k.start, 0);
        // Held down for a single ProcessInput call, so each case is one zoom step from its own
        // start height.
        c->buttons[size_t(k.button)].pressed = 1;
        c->ProcessInput(0);
        c->buttons[size_t(k.button)].pressed = 0;
        EXPECT_EQ(globalState.camera.target.y != k.start, k.moves) << k.button << " from " << k.start;
    }
}

TEST_F(EditorTest, MapSizeOnAScrollingMapGrowsByTwoAndRefitsTheView) {
    MakeScrolling(*c);
    input->SetKey(key::kPageUp, true);
    Frame();
    EXPECT_FLOAT_EQ(c->map->MapSize(), 202);
    // Half the new size, 202 / 2 = 101, times the factor puts the target at about 182.9.
    EXPECT_FLOAT_EQ(globalState.camera.target.y, 101 * 1.81075f);
    input->SetKey(key::kPageUp, false);
    // Shrinking stops at the smallest map a file holds.
    c->map->SetBounds(-6, -6, 6, 6);
    input->SetKey(key::kPageDown, true);
    // The size starts at 12 and has to end at exactly 10, so the frames left after reaching it
    // must change nothing.
    Frames(5);
    EXPECT_FLOAT_EQ(c->map->MapSize(), 10);
}

TEST_F(EditorTest, MapSizeOnAFixedMapFollowsTheCameraHeight) {
    const float height = globalState.camera.position.y;
    const float width = c->map->MapSize();
    input->SetKey(key::kPageDown, true);
    Frame();
    EXPECT_FLOAT_EQ(globalState.camera.position.y, height - 0.2f);
    EXPECT_FLOAT_EQ(c->map->gameViewHeight, height - 0.2f);
    EXPECT_LT(c->map->MapSize(), width);
    EXPECT_FLOAT_EQ(c->map->MinX(), -c->map->MaxX());
    // The camera never reaches the ground.
    globalState.camera.SetPosition(0, 10.1f, 0);
    // Page Down is still held. At 0.2 a frame, 10.1 would fall to 9.5 in three frames; the bound
    // of 9.9 allows one such step and no second.
    Frames(3);
    EXPECT_GE(globalState.camera.position.y, 9.9f);
    EXPECT_GT(c->map->MapSize(), 10);
}

TEST_F(EditorTest, GridSpacingDoublesWhileHalfTheMapExceedsItAndHalvesDownToOne) {
    c->map->SetBounds(-40, -40, 40, 40);
    c->buttons[kToggleGrid].pressed = 1;
    // The map is 80 across, so half of it is 40: 16 may double to 32, but 64 would pass 40, so the
    // fourth press leaves 32. At the other end a press at 1 leaves 1.
    const std::pair<int, int> steps[] = {{key::kNumpadPlus, 8}, {key::kNumpadPlus, 16}, {key::kNumpadPlus, 32},
                                         {key::kNumpadPlus, 32}, {key::kNumpadMinus, 16}, {key::kNumpadMinus, 8},
                                         {key::kNumpadMinus, 4}, {key::kNumpadMinus, 2}, {key::kNumpadMinus, 1},
                                         {key::kNumpadMinus, 1}};
    for (const auto& [k, spacing] : steps) {
        Tap(k);
        EXPECT_EQ(c->gridSpacing, spacing);
    }
    Tap(key::kN);
    EXPECT_FALSE(c->lockToGrid);
}

TEST_F(EditorTest, CopyingTurretsLeavesCopiesAndMovesTheSelection) {
    c->toolMode = ToolMode::Turrets;
    for (float x : {10.0f, 20.0f}) {
        auto* t = new Turret(c->map.get(), 2, 2, x, 4, 5, 0.5f, TurretKind::MagneticTower, 0, 0, 0);
        t->selected = true;
        c->turrets.push_back(t);
        c->selectedTurret = t;
    }
    c->turrets.push_back(new Turret(c->map.get(), 1, 1, 30, 4, 5, 0, TurretKind::Gun, 0, 0, 0));
    Tap(key::kC);
    ASSERT_EQ(c->turrets.size(), 5u);
    std::vector<std::tuple<float, float, bool, TurretKind>> got;
    for (const Turret* t : c->turrets) got.emplace_back(t->position.x, t->position.z, t->selected, t->turretKind);
    // The selected turrets move by +3 in x and -3 in z, (10, 5) to (13, 2), and keep their places
    // in the list. Unselected copies at the old spots are added at the end, and the gun, which was
    // not selected, stays as it was.
    EXPECT_EQ(got, (std::vector<std::tuple<float, float, bool, TurretKind>>{
                       {13, 2, true, TurretKind::MagneticTower},
                       {23, 2, true, TurretKind::MagneticTower},
                       {30, 5, false, TurretKind::Gun},
                       {10, 5, false, TurretKind::MagneticTower},
                       {20, 5, false, TurretKind::MagneticTower}}));
    EXPECT_TRUE(c->buttons[kCopy].pressed);
    // Delete takes the selected ones.
    input->SetKey(key::kDelete, true);
    Frame();
    input->SetKey(key::kDelete, false);
    // Only the two moved turrets are still selected, so 5 - 2 = 3 remain: the gun and both copies.
    EXPECT_EQ(c->turrets.size(), 3u);
    EXPECT_EQ(c->selectedTurret, nullptr);
}

TEST_F(EditorTest, DeletingTheLastBaseOfAColourTakesItsTankStart) {
    c->toolMode = ToolMode::Bases;
    for (int i = 0; i < 2; ++i) c->bases.push_back(new Base(Base::TableModels(3), float(i * 30), 0, 0, 3, 3, c->map.get(), 0, 0, 0));
    c->tankStarts.push_back(new Tank(c->map.get(), 0, 0, 10, 3, 3, 0));
    // Both bases have colour 3, like the tank start. The first deletion leaves a base of that
    // colour, so the start stays; the second leaves none and the start goes too.
    for (size_t startsLeft : {1u, 0u}) {
        c->selectedBase = c->bases.front();
        input->SetKey(key::kDelete, true);
        Frame();
        input->SetKey(key::kDelete, false);
        Frame();
        EXPECT_EQ(c->tankStarts.size(), startsLeft);
        EXPECT_EQ(c->selectedBase, nullptr);
    }
    EXPECT_TRUE(c->bases.empty());
}

TEST_F(EditorTest, CopyingAFactorySelectsTheCopy) {
    c->toolMode = ToolMode::Factories;
    auto models = Factory::TableModels(4);
    c->factories.push_back(new Factory(models[0], models[1], 10, 0, 10, 1.5f, 4, 4, c->map.get(), 100, 200, 0));
    c->factories[0]->selected = true;
    c->selectedFactory = 0;
    Tap(key::kC);
    ASSERT_EQ(c->factories.size(), 2u);
    // The selected factory is kept as an index, not a pointer as for turrets, and here the
    // selection passes to the new entry, placed 6 further in x and 6 less in z.
    EXPECT_EQ(c->selectedFactory, 1);
    EXPECT_FALSE(c->factories[0]->selected);
    EXPECT_TRUE(c->factories[1]->selected);
    EXPECT_FLOAT_EQ(c->factories[1]->position.x, 16);
    EXPECT_FLOAT_EQ(c->factories[1]->position.z, 4);
    EXPECT_FLOAT_EQ(c->factories[1]->yaw, 1.5f);
    EXPECT_EQ(c->factories[1]->colour, 4);
}

TEST_F(EditorTest, WallEditingKeysActOncePerPress) {
    c->toolMode = ToolMode::WallEditing;
    Tap(key::kX);
    EXPECT_TRUE(c->buttons[kFlipHorizontal].pressed);
    // A click on "Delete" deletes once and leaves wall editing for drawing walls.
    Click(kDelete);
    EXPECT_EQ(c->toolMode, ToolMode::DrawWalls);
    // Back to wall editing with no new click: a controller that acted on the button's look, not on
    // the press, would leave the mode again in the next frame.
    c->toolMode = ToolMode::WallEditing;
    Frame();
    EXPECT_EQ(c->toolMode, ToolMode::WallEditing);  // the button still looks pressed: nothing more
    input->SetKey(key::kEscape, true);
    Frame();
    EXPECT_EQ(c->toolMode, ToolMode::None);
    EXPECT_FALSE(c->buttons[kEditWalls].pressed);
}

TEST_F(EditorTest, AKeyLetGoDuringTheSaveDoesNotActAfterIt) {
    const math::Vec3 corners[3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    ASSERT_TRUE(c->map->AddWallFromCorners(corners, 5, 3));
    c->map->GetWall(0).Select();
    c->toolMode = ToolMode::WallEditing;
    c->saveState = SaveState::Compiling;
    input->SetKey(key::kDelete, true);
    // Polling and processing are called directly because whole frames would also carry the save
    // forward.
    c->PollInput();
    c->ProcessInput(4);
    input->SetKey(key::kDelete, false);
    c->PollInput();
    c->ProcessInput(4);
    c->saveState = SaveState::Idle;
    // The first pass after the save finds the key already up. A press or release remembered from
    // the save would delete the wall here.
    c->PollInput();
    c->ProcessInput(4);
    EXPECT_EQ(c->map->WallCount(), 1);
    // Pressed once the map is written, it deletes.
    Tap(key::kDelete);
    EXPECT_EQ(c->map->WallCount(), 0);
}

TEST_F(EditorTest, NothingChangesTheMapWhileItIsSaved) {
    c->saveState = SaveState::Compiling;
    c->savePath = "unused.map";
    c->toolMode = ToolMode::Turrets;
    auto* t = new Turret(c->map.get(), 0, 0, 10, 4, 5, 0, TurretKind::Gun, 0, 0, 0);
    t->selected = true;
    c->turrets.push_back(t);
    c->selectedTurret = t;
    const float size = c->map->MapSize();
    input->SetKey(key::kDelete, true);
    input->SetKey(key::kPageUp, true);
    // One pass runs before the held keys are polled and one after, and neither may remove the
    // turret or resize the map.
    c->ProcessInput(4);
    c->PollInput();
    c->ProcessInput(4);
    EXPECT_EQ(c->turrets.size(), 1u);
    EXPECT_FLOAT_EQ(c->map->MapSize(), size);
    c->saveState = SaveState::Idle;
}

}  // namespace
