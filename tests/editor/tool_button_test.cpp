/*
 * Checks the editor's tool buttons as a static table, as a single ToolButton and as part of a
 * running editor. The editor tests feed in keys and mouse, or set fields of c directly, then run
 * Frame() and read back what it made of them. A click on a mode button changes the mode one frame
 * later, so those tests run another frame before they read toolMode.
 */
#include "editor/editor_fixture.h"
#include "editor/editor_keys.h"
#include "world/objects/turret.h"

namespace {

using tvtest::EditorTest;

TEST(ToolButtonTable, HoldsEveryButtonOnceWithItsPlace) {
    std::array<int, kToolButtonCount> seen{};
    // Counting by index shows a missing button as 0 and a doubled one as 2. Each index must lie
    // below kToolButtonCount, the size of seen.
    for (const ToolButtonSpec& s : ToolButtonTable()) ++seen[size_t(s.index)];
    for (int n : seen) EXPECT_EQ(n, 1);
    struct Case {
        int index;
        const char* label;
        int icon;
        float x;
        bool bottom;
        ButtonKind kind;
    } cases[] = {
        {kEditWalls, "Edit Walls", 41, 0.01f, false, kToggle},
        {kEditVolcanos, "Edit Volcanos", 42, 0.21f, false, kToggle},
        {kDelete, "Delete", 47, 0.34f, false, kMomentary},
        {kRotateCounterClockwise, "Rotate Counter-Clockwise", 38, 0.42f, false, kHold},
        {kPlaceHints, "Place Hints", 94, 0.12f, true, kToggle},
        {kWrapAroundMap, "Wrap-Around Map", 68, 0.44f, true, kToggle},
        {kDecreaseMapSize, "Decrease Map Size", 34, 0.72f, true, kHold},
        {kSparserGrid, "Sparser Grid", 33, 0.96f, true, kMomentary},
    };
    for (const Case& k : cases) {
        // Entries are looked up by index, so the table may list them in any order.
        auto it = std::find_if(ToolButtonTable().begin(), ToolButtonTable().end(),
                               [&](const ToolButtonSpec& s) { return s.index == k.index; });
        EXPECT_STREQ(it->label, k.label);
        EXPECT_EQ(it->icon, k.icon) << k.label;
        EXPECT_FLOAT_EQ(it->x, k.x) << k.label;
        EXPECT_EQ(it->bottomRow, k.bottom) << k.label;
        EXPECT_EQ(it->kind, k.kind) << k.label;
    }
}

TEST(ToolButtonRecord, EdgesCountAndAMomentaryPressSpringsBack) {
    ToolButton b;
    // Position and size are fractions of the screen: on 400 by 400 the button spans 0.25 * 400 =
    // 100 to 200 across and 200 to 300 down, with both edges inside.
    b.x = 0.25f, b.z = 0.5f, b.width = 0.25f, b.height = 0.25f;
    EXPECT_TRUE(b.ContainsPoint(100, 200, 400, 400));   // the top-left corner
    EXPECT_TRUE(b.ContainsPoint(200, 300, 400, 400));   // the bottom-right corner
    EXPECT_FALSE(b.ContainsPoint(99, 200, 400, 400));
    EXPECT_FALSE(b.ContainsPoint(100, 301, 400, 400));
    b.PressBriefly();
    // The two ticks add up: after 60 the button is still down, after 100 it is up.
    b.TickPressTimer(60);
    EXPECT_TRUE(b.pressed);
    b.TickPressTimer(40);
    EXPECT_FALSE(b.pressed);
}

TEST_F(EditorTest, ButtonsShowWhatTheModeAndSelectionAllow) {
    Turret turret(c->map.get(), 0, 0, 0, 4, 0, 0, TurretKind::Gun, 0, 0, 0);
    // Wall editing offers kRotate, a selected turret the clockwise and counter-clockwise pair
    // instead; without a selection the turret mode offers colours but nothing to delete or copy.
    struct Case {
        ToolMode mode;
        bool turretSelected;
        std::vector<int> shown, hidden;
    } cases[] = {
        {ToolMode::None, false, {kEditWalls, kScrollingMap}, {kDelete, kCopy, kRotate, kGreenColour, kRaiseWall}},
        {ToolMode::WallEditing, false, {kDelete, kCopy, kRotate, kFlipHorizontal, kRaiseWall, kDecreaseWallHeight},
         {kRotateClockwise, kGreenColour}},
        {ToolMode::Turrets, false, {kGreenColour, kGreenColour + 7}, {kDelete, kCopy, kRotateClockwise}},
        {ToolMode::Turrets, true, {kDelete, kCopy, kRotateClockwise, kRotateCounterClockwise}, {kRotate, kRaiseWall}},
        {ToolMode::MagneticTowers, true, {kDelete, kCopy, kGreenColour}, {kFlipVertical}},
        {ToolMode::TankStarts, false, {}, {kRotateClockwise, kCopy, kDelete, kGreenColour}},
    };
    for (const Case& k : cases) {
        c->toolMode = k.mode;
        c->selectedTurret = k.turretSelected ? &turret : nullptr;
        Frame();
        for (int b : k.shown) EXPECT_TRUE(c->buttons[size_t(b)].visible) << int(k.mode) << " shows " << b;
        for (int b : k.hidden) EXPECT_FALSE(c->buttons[size_t(b)].visible) << int(k.mode) << " hides " << b;
    }
    // The turret is local to this test, so the editor must not keep a pointer to it past the end.
    c->selectedTurret = nullptr;
}

TEST_F(EditorTest, ModesComeFromKeysAndButtonsAndShowInTheRadioGroup) {
    Tap(editor_key::kT);
    EXPECT_EQ(c->toolMode, ToolMode::TankStarts);
    Click(kEditTurrets);
    Frame();  // the button's click is read by the next frame's mode pass
    EXPECT_EQ(c->toolMode, ToolMode::Turrets);
    for (int b : kModeButtons) EXPECT_EQ(c->buttons[size_t(b)].pressed != 0, b == kEditTurrets) << b;
    // A key and a button in one frame: the later of the order wins.
    PointAt(kEditWalls);
    input->SetMouseButton(0, true);
    Frame();
    input->SetMouseButton(0, false);
    // F goes down in the frame that sees the mouse released and comes up in the next, which also
    // reads the click, so both reach the same mode pass.
    input->SetKey(editor_key::kF, true);
    Frame();  // the click on "Edit Walls"
    input->SetKey(editor_key::kF, false);
    Frame();  // both act: walls first, factories after
    EXPECT_EQ(c->toolMode, ToolMode::Factories);
    // V acts while held, in any mode; 3 makes the colour red.
    input->SetKey(editor_key::kV, true);
    Frame();
    EXPECT_EQ(c->toolMode, ToolMode::Volcanoes);
    input->SetKey(editor_key::kV, false);
    Tap(editor_key::kDigit1 + 2);
    EXPECT_EQ(c->currentColour, 2);
}

TEST_F(EditorTest, EditWallsDiscardsTheCornersDrawnSoFar) {
    c->cornerCount = 2;
    c->corners[0] = {5, 0, 5};
    c->cornerPosts.push_back(new Turret(c->map.get(), 0, 0, 5, 0, 5, 0, TurretKind::BareBase, 0, 0, 0));
    Tap(editor_key::kW);
    EXPECT_EQ(c->toolMode, ToolMode::DrawWalls);
    EXPECT_EQ(c->cornerCount, 0);
    EXPECT_TRUE(c->cornerPosts.empty());
    // The corner's place is reset too, not only the count.
    EXPECT_EQ(c->corners[0], math::Vec3{});
}

TEST_F(EditorTest, HoldButtonsFollowTheCursorAndToggleLooksFlip) {
    PointAt(kDecreaseMapSize);
    input->SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(c->buttons[kDecreaseMapSize].pressed);
    // The mouse stays down here: leaving the button is enough to release it.
    input->SetCursor(400, 300);
    Frame();
    EXPECT_FALSE(c->buttons[kDecreaseMapSize].pressed);
    input->SetMouseButton(0, false);
    // Lets the editor see the mouse up, so that the next click starts as a new press.
    Frame();
    // The lock's look flips with each click while the lock itself starts on.
    Click(kToggleGrid);
    Frame();
    ASSERT_TRUE(c->gridShown);
    // Look and lock are opposites here: the button is up while the lock is on, and down once the
    // click has turned it off.
    EXPECT_FALSE(c->buttons[kLockToGrid].pressed);
    EXPECT_TRUE(c->lockToGrid);
    Click(kLockToGrid);
    EXPECT_TRUE(c->buttons[kLockToGrid].pressed);
    EXPECT_FALSE(c->lockToGrid);
}

}  // namespace
