/*
 * Drives the map editor's controller through simulated mouse, keyboard and dialog input, and
 * checks what lies under the cursor, what a click places and what a press, drag or band selects.
 * MouseTo turns a world point into a cursor position, and the controller turns that back into a
 * ground point or an object. Input set on the fixture takes effect when a frame runs, so the tests
 * change the mouse or keys first and call Frame after. Several tests skip the mouse and call
 * PlaceObject or SelectObjectsInRect directly, to check exact coordinates.
 */
#include <algorithm>
#include <functional>
#include <tuple>

#include "editor/editor_dialogs.h"
#include "editor/editor_fixture.h"
#include "editor/editor_keys.h"
#include "shell/scene_setup.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"

namespace {

using tvtest::EditorTest;
namespace key = editor_key;

// Works on a map 200 wide and 150 deep centred on the origin. Tests that need wrap-around set
// square bounds of 200 instead, so that a position and its image are 200 apart on either axis.
class PickingTest : public EditorTest {
protected:
    PickingTest() { c->map->SetBounds(-100, -75, 100, 75); }

    Turret* AddTurret(float x, float z, int colour = 0, TurretKind kind = TurretKind::Gun) {
        // The colour goes in twice, as colour and as team, and the height is 4, the same that
        // PlaceObject gives a turret. The turret has to be in the controller's list before picking
        // or band selection can find it.
        auto* t = new Turret(c->map.get(), colour, colour, x, 4, z, 0, kind, 0, 0, 0);
        c->turrets.push_back(t);
        return t;
    }
    // The ground point under the controller's cursor.
    std::pair<float, float> Ground() {
        // PickGround's result is not checked here, so the zeros make a pick that writes nothing
        // read as the origin.
        float x = 0, z = 0;
        c->PickGround(c->cursorX, c->cursorY, x, z);
        return {x, z};
    }
};

TEST_F(PickingTest, TheGroundUnderTheCursorIsThePointThatProjectsThere) {
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {30.0f, -20.0f}, {-70.5f, 55.25f}}) {
        MouseTo(x, z);
        const auto [gx, gz] = Ground();
        EXPECT_NEAR(gx, x, 0.05f);  // the camera looks down a hair off the vertical
        EXPECT_NEAR(gz, z, 0.05f);
    }
    // On a wrap-around map of size 200 the point beyond the edge is its image inside.
    c->map->SetBounds(-100, -100, 100, 100);
    // Beyond the right edge at 100, x = 101 comes back as 101 - 200 = -99. The camera moves to x =
    // 60 first, and MouseTo follows SetupLitPass so that the cursor is worked out for the new
    // view.
    c->map->scrolling = c->map->wrapAround = 1;
    globalState.camera.SetPosition(60, 150, 0);
    SetupLitPass();
    MouseTo(101, 0);
    EXPECT_NEAR(Ground().first, -99, 0.05f);
    // A plane above the ground is met further along the same ray, without wrapping.
    float px = 0, pz = 0;
    ASSERT_TRUE(c->UnprojectMouseToPlane(c->cursorX, c->cursorY, px, pz, 10));
    // Similar triangles: from height 150 down to the plane at 10 the ray has covered 140/150 of
    // its horizontal way, so x is 60 + 41 * 0.9333, about 98.27.
    EXPECT_NEAR(px, 60 + (101 - 60) * (140.0f / 150.0f), 1e-2f);
}

TEST_F(PickingTest, ObjectsAreFoundWithinTheirPickingReach) {
    // The four objects stand far enough apart that a case near one of them cannot reach another:
    // turret (10, 10), base (-40, 0), factory (40, -40), volcano (-40, 40).
    Turret* turret = AddTurret(10, 10);
    c->bases.push_back(new Base(Base::TableModels(1), -40, 0, 0, 1, 1, c->map.get(), 0, 0, 0));
    auto models = Factory::TableModels(2);
    c->factories.push_back(new Factory(models[0], models[1], 40, 0, -40, 0, 2, 2, c->map.get(), 0, 0, 0));
    c->volcanoes.push_back(new Volcano(c->map.get(), nullptr, 0, -40, 0, 40));
    struct Case {
        float x, z;
        bool turret, base, factory, volcano;
    } cases[] = {
        {10 + 4.7f, 10, true, false, false, false},  // the probe 3 to the left reaches its radius of 1.8
        {10 + 4.9f, 10, false, false, false, false},
        {13.5f, 13.5f, false, false, false, false},  // probes go along the axes only
        {-40 + 9.9f, 0, false, true, false, false},
        {-40 + 10.1f, 0, false, false, false, false},
        {40, -40 + 5.9f, false, false, true, false},
        {40, -40 + 6.1f, false, false, false, false},
        {-40 + 5.7f, 40, false, false, false, true},  // the probe one unit back lies in its radius of 5
        {-40 + 6.1f, 40, false, false, false, false},
    };
    for (const Case& k : cases) {
        MouseTo(k.x, k.z);
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.z);
        // All four lookups run for each case, so a hit on the wrong kind fails too. Turrets and
        // bases come back as pointers, but factories and volcanoes as list indices, where 0 is the
        // first object and not a miss.
        EXPECT_EQ(c->TurretUnderMouse() == turret, k.turret);
        EXPECT_EQ(c->BaseUnderMouse() != nullptr, k.base);
        EXPECT_EQ(c->FactoryUnderMouse() == 0, k.factory);
        EXPECT_EQ(c->VolcanoUnderMouse() == 0, k.volcano);
    }
}

TEST_F(PickingTest, AHintIsHitOnTheLabelBoxAboveAndLeftOfItsPoint) {
    c->map->hints.emplace_back(nullptr, "h", 0.0f, 0.0f, 30.0f, 30.0f, MapHint::kMapHintKind);
    float sx = 0, sy = 0;
    ASSERT_TRUE(c->ScreenPoint(0, 0, sx, sy));
    // Offsets are in screen units from the projected hint point. With a label of 30 by 30 the box
    // runs from -30 to 0 on both axes, and both ends count as hits: (-30, -30) and (0, 0) are in,
    // -31 and 1 are out.
    for (auto [dx, dy, hit] : {std::tuple{-15.0f, -15.0f, true}, {-30.0f, -30.0f, true}, {0.0f, 0.0f, true},
                               {1.0f, -5.0f, false}, {-5.0f, 1.0f, false}, {-31.0f, -5.0f, false}}) {
        // The cursor fields are set directly, so the offsets from the projected point stay exact
        // instead of going through MouseTo.
        c->cursorX = sx + dx;
        c->cursorY = sy + dy;
        EXPECT_EQ(c->HintUnderMouse() != nullptr, hit) << dx << ", " << dy;
    }
}

TEST_F(PickingTest, GridSnapGoesToTheNearestMultipleWithHalvesAwayFromZero) {
    // 5.9 / 4 is 1.475 and rounds to 1, giving 4. 6 / 4 is exactly 1.5 and goes up to 2, giving 8,
    // while -2 / 4 is -0.5 and goes down to -1, giving -4.
    for (auto [v, g, want] : {std::tuple{5.9f, 4, 4.0f}, {-2.1f, 4, -4.0f}, {6.0f, 4, 8.0f}, {-2.0f, 4, -4.0f},
                              {1.9f, 4, 0.0f}, {-1.9f, 4, 0.0f}, {0.0f, 4, 0.0f}, {2.5f, 1, 3.0f}})
        EXPECT_FLOAT_EQ(GridSnap(v, g), want) << v << " on " << g;
    c->gridShown = true;
    c->toolMode = ToolMode::Turrets;
    // PlaceObject is called without a mouse press, so the band's start is set by hand to the same
    // point, as for a press that did not move. Both coordinates then snap to 4 and -4, which
    // floats hold exactly, so the position can be compared with EXPECT_EQ.
    c->rubberBandStart = {5.9f, 0, -2.1f};
    c->PlaceObject(5.9f, -2.1f);
    ASSERT_EQ(c->turrets.size(), 1u);
    EXPECT_EQ(c->turrets.front()->position, math::Vec3(4, 4, -4));
}

TEST_F(PickingTest, AClickInTurretModePlacesATurretUnlessThePressMoved) {
    c->toolMode = ToolMode::Turrets;
    c->currentColour = 3;
    MouseTo(20, 10);
    PressAndRelease();
    ASSERT_EQ(c->turrets.size(), 1u);
    const Turret* t = c->turrets.front();
    EXPECT_EQ(t->turretKind, TurretKind::Gun);
    EXPECT_EQ(t->colour, 3);
    EXPECT_EQ(t->team, 3);
    EXPECT_FLOAT_EQ(t->position.y, 4);
    EXPECT_NEAR(t->position.x, 20, 0.2f);
    EXPECT_FALSE(c->rubberBandActive);

    // A press that moves draws a band, selects what it covers and places nothing.
    c->toolMode = ToolMode::MagneticTowers;
    // The band from (-50, -50) to (30, 30) covers the turret near (20, 10). The mode would place a
    // magnetic tower on a plain click, so a list that still holds one turret shows that the drag
    // placed nothing.
    MouseTo(-50, -50);
    input->SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(c->rubberBandActive);
    MouseTo(30, 30);
    Frame();
    input->SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(c->turrets.size(), 1u);
    EXPECT_FALSE(c->rubberBandActive);
    EXPECT_TRUE(c->turrets.front()->selected);
    EXPECT_EQ(c->selectedTurret, c->turrets.front());
}

TEST_F(PickingTest, ShiftClickingAddsTurretsThatThenMoveTogether) {
    Turret* a = AddTurret(-20, 0, 1);
    Turret* b = AddTurret(20, 0, 2, TurretKind::MagneticTower);
    // Picking a turret also sets up the editor for its kind: the tool mode, the pressed button and
    // the current colour all follow the turret that was clicked, here a gun of colour 1.
    MouseTo(-20, 0);
    PressAndRelease();
    EXPECT_TRUE(a->selected);
    EXPECT_EQ(c->toolMode, ToolMode::Turrets);
    EXPECT_TRUE(c->buttons[kEditTurrets].pressed);
    EXPECT_EQ(c->currentColour, 1);

    input->SetKey(key::kLeftShift, true);
    MouseTo(20, 0);
    // The button stays down after this frame: the press adds the second turret to the selection,
    // and the same press then becomes the drag.
    input->SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(a->selected);
    EXPECT_TRUE(b->selected);
    EXPECT_EQ(c->toolMode, ToolMode::MagneticTowers);
    EXPECT_TRUE(c->buttons[kEditMagneticTowers].pressed);
    EXPECT_FALSE(c->buttons[kEditTurrets].pressed);
    // The cursor goes from (20, 0) to (30, 10), so both turrets shift by 10 on each axis. Their z
    // values must agree far more closely than the 0.5 allowed for the drag itself, since both get
    // the same shift.
    MouseTo(30, 10);
    Frame();
    input->SetMouseButton(0, false);
    input->SetKey(key::kLeftShift, false);
    Frame();
    EXPECT_NEAR(a->position.x, -10, 0.5f);
    EXPECT_NEAR(b->position.x, 30, 0.5f);
    EXPECT_NEAR(a->position.z, 10, 0.5f);
    EXPECT_NEAR(b->position.z - a->position.z, 0, 1e-4f);
    EXPECT_EQ(c->turrets.size(), 2u);

    // Without Shift a click on empty ground clears them.
    c->toolMode = ToolMode::None;
    MouseTo(-60, -50);
    PressAndRelease();
    EXPECT_FALSE(a->selected || b->selected);
    EXPECT_EQ(c->selectedTurret, nullptr);
}

TEST_F(PickingTest, ABaseComesWithOneTankStartOfItsColour) {
    c->toolMode = ToolMode::Bases;
    c->currentColour = 0;
    // The start is put 10 further along z than the base, at (10, 30). A second base of colour 0
    // adds no start because that colour has one already, while the first base of colour 5 brings
    // the count to two.
    c->PlaceObject(10, 20);
    ASSERT_EQ(c->bases.size(), 1u);
    ASSERT_EQ(c->tankStarts.size(), 1u);
    EXPECT_EQ(c->tankStarts[0]->colour, 0);
    EXPECT_FLOAT_EQ(c->tankStarts[0]->position.x, 10);
    EXPECT_FLOAT_EQ(c->tankStarts[0]->position.z, 30);
    c->PlaceObject(-30, 20);
    EXPECT_EQ(c->bases.size(), 2u);
    EXPECT_EQ(c->tankStarts.size(), 1u);
    c->currentColour = 5;
    c->PlaceObject(-30, -40);
    EXPECT_EQ(c->tankStarts.size(), 2u);
    EXPECT_EQ(c->bases.back()->team, 5);
    EXPECT_EQ(c->bases.back()->colour, 5);
}

TEST_F(PickingTest, EachModePlacesItsObjectAndNothingWhileOneIsSelected) {
    c->toolMode = ToolMode::Volcanoes;
    c->PlaceObject(1, 2);
    ASSERT_EQ(c->volcanoes.size(), 1u);
    // The yaw is checked only as a range of one full turn in radians, not as a fixed value.
    EXPECT_GE(c->volcanoes[0]->yaw, 0);
    EXPECT_LE(c->volcanoes[0]->yaw, 6.28f);
    c->selectedVolcano = 0;
    c->PlaceObject(30, 2);
    EXPECT_EQ(c->volcanoes.size(), 1u);

    // Volcano 0 is still selected here and does not stop the factory. In the same way the selected
    // factory does not stop the hint further down.
    c->toolMode = ToolMode::Factories;
    c->currentColour = 6;
    c->PlaceObject(-20, -20);
    ASSERT_EQ(c->factories.size(), 1u);
    EXPECT_EQ(c->factories[0]->colour, 6);
    c->selectedFactory = 0;
    c->PlaceObject(20, -20);
    EXPECT_EQ(c->factories.size(), 1u);

    c->toolMode = ToolMode::Hints;
    c->PlaceObject(-50, 40);
    ASSERT_EQ(c->map->hints.size(), 1u);
    EXPECT_EQ(c->map->hints[0].text, "Right click to change text");
    EXPECT_FLOAT_EQ(c->map->hints[0].width, 30);
    EXPECT_FLOAT_EQ(c->map->hints[0].x, -50);
    // Tank starts are never placed by themselves.
    c->toolMode = ToolMode::TankStarts;
    c->PlaceObject(0, 0);
    EXPECT_TRUE(c->tankStarts.empty());
}

TEST_F(PickingTest, PressingAnObjectSelectsItAndDraggingMovesItWithItsOffset) {
    auto models = Factory::TableModels(4);
    c->factories.push_back(new Factory(models[0], models[1], 30, 0, 30, 0, 4, 4, c->map.get(), 0, 0, 0));
    c->volcanoes.push_back(new Volcano(c->map.get(), nullptr, 0, -30, 0, -30));
    c->tankStarts.push_back(new Tank(c->map.get(), -30, 0, 30, 2, 2, 0));
    // Each press lands off the object's centre, so a drag that moved the centre to the cursor
    // would end in the wrong place. The factory at (30, 30) is pressed at (32, 31) and must end at
    // (40, 10), not (42, 11).
    struct Case {
        float x, z;
        ToolMode mode;
        int button;
        // A function and not a stored position, because the same case is read before and after the
        // drag.
        std::function<math::Vec3()> where;
    } cases[] = {
        {32, 31, ToolMode::Factories, kEditFactories, [&] { return c->factories[0]->position; }},
        {-31, -32, ToolMode::Volcanoes, kEditVolcanos, [&] { return c->volcanoes[0]->position; }},
        {-30, 30.5f, ToolMode::TankStarts, kEditTanks, [&] { return c->tankStarts[0]->position; }},
    };
    for (const Case& k : cases) {
        const math::Vec3 start = k.where();
        MouseTo(k.x, k.z);
        input->SetMouseButton(0, true);
        Frame();
        EXPECT_EQ(c->toolMode, k.mode);
        EXPECT_TRUE(c->buttons[size_t(k.button)].pressed);
        MouseTo(k.x + 10, k.z - 20);
        Frame();
        input->SetMouseButton(0, false);
        Frame();
        EXPECT_NEAR(k.where().x, start.x + 10, 0.5f) << int(k.mode);
        EXPECT_NEAR(k.where().z, start.z - 20, 0.5f) << int(k.mode);
    }
    EXPECT_TRUE(c->factories[0]->InFootprint(c->factories[0]->position.x + 1, c->factories[0]->position.z));
    EXPECT_EQ(c->selectedFactory, -1);  // selecting the volcano cleared it
    // The tank start of colour 2 was pressed last, and its colour replaced the 4 taken from the
    // factory.
    EXPECT_EQ(c->currentColour, 2);
}

TEST_F(PickingTest, TheBandSelectsTurretsTheShortWayAcrossAWrapAroundMap) {
    c->map->SetBounds(-100, -100, 100, 100);
    Turret* near = AddTurret(95, 0);
    Turret* across = AddTurret(-95, 5);
    Turret* far = AddTurret(0, 0);
    // Without wrap-around the two x values are just put in order, giving -90 to 90, which holds 0
    // but neither 95 nor -95. With it the band runs from 90 over the edge to -90, only 20 wide.
    // The second call also drops the turret selected by the first.
    c->SelectObjectsInRect(90, -10, -90, 10);
    EXPECT_FALSE(near->selected);  // without wrap-around the band spans the middle
    EXPECT_TRUE(far->selected);
    c->map->wrapAround = 1;
    c->SelectObjectsInRect(90, -10, -90, 10);
    EXPECT_TRUE(near->selected);
    EXPECT_TRUE(across->selected);
    EXPECT_FALSE(far->selected);
}

TEST_F(PickingTest, ARightClickOnAHintEditsItsTextUnlessCancelled) {
    c->map->hints.emplace_back(nullptr, "old", 0.0f, 0.0f, 30.0f, 30.0f, MapHint::kMapHintKind);
    float sx = 0, sy = 0;
    ASSERT_TRUE(c->ScreenPoint(0, 0, sx, sy));
    // Ten units left of and above the projected point is well inside the 30 by 30 label, so
    // rounding to whole pixels cannot miss it.
    input->SetCursor(int(sx) - 10, int(sy) - 10);
    // The answer is queued before the click, because the dialog opens and is answered while the
    // click is handled. The edited text comes with Cancel, so keeping the old text shows that the
    // button decides.
    shell->QueueDialog({{{{"Hint Text", "changed"}}, {}, {}, "Cancel"}});
    RightClick();
    EXPECT_EQ(c->map->hints[0].text, "old");
    ASSERT_EQ(shell->DialogsShown().size(), 1u);
    EXPECT_EQ(shell->DialogsShown()[0], "Hint Properties");
    shell->QueueDialog({{{{"Hint Text", "line one\nline two"}}, {}, {}, "OK"}});
    RightClick();
    // Line breaks are stored as a carriage return and line feed pair, although the dialog gave a
    // plain line feed.
    EXPECT_EQ(c->map->hints[0].text, "line one\r\nline two");
}

}  // namespace
