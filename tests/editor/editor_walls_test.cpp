/*
 * Tests how the editor's walls are drawn, picked, selected, dragged and changed. Corners gather in
 * the controller with a marker post for each, and closing the outline hands them to the map, which
 * keeps the finished walls in a list of limited size. Changes such as height, flips, copy and
 * delete act on whichever walls are selected, so the tests select first and then call the map.
 * Walls are addressed by index, and many checks rely on the order of that list and of each wall's
 * points.
 */
#include <algorithm>
#include <cmath>
#include <tuple>

#include "editor/editor_fixture.h"
#include "editor/editor_keys.h"
#include "platform/os/message_box.h"
#include "shell/scene_setup.h"
#include "world/objects/turret.h"

namespace {

using tvtest::EditorTest;
namespace key = editor_key;

class WallTest : public EditorTest {
protected:
    WallTest() { c->map->SetBounds(-100, -75, 100, 75); }

    // A wall of the corners (x, z) added through the map.
    void AddWall(std::vector<std::pair<float, float>> points, float height = 5) {
        std::vector<math::Vec3> corners;
        for (auto [x, z] : points) corners.push_back({x, 0, z});
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after it would still run.
        ASSERT_TRUE(c->map->AddWallFromCorners(corners.data(), height, int(corners.size())));
    }
    // Starts at the low corner and goes along x first, which is the counter-clockwise order. Point
    // 0 of the new wall is therefore (x, z), and the copy, delete and drag tests read positions
    // from it.
    void AddSquare(float x, float z, float side = 10) { AddWall({{x, z}, {x + side, z}, {x + side, z + side}, {x, z + side}}); }
    const Wall& W(int i) { return c->map->GetWall(i); }
    // One flag for each wall in list order, so a comparison shows both which walls are selected
    // and where they stand in the list.
    std::vector<bool> Selection() {
        std::vector<bool> s;
        for (int i = 0; i < c->map->WallCount(); ++i) s.push_back(W(i).IsSelected());
        return s;
    }
    void ClickAt(float x, float z) {
        MouseTo(x, z);
        PressAndRelease();
    }
};

TEST_F(WallTest, CornersClickedAndARightClickMakeAWallOfHeightFive) {
    c->map->wallTextureName = "stone.jpg";
    Tap(key::kW);
    ASSERT_EQ(c->toolMode, ToolMode::DrawWalls);
    // Each click stores a corner and stands a bare turret base there as its post. The right click
    // turns the corners into a wall, clears both lists and stays in drawing mode, ready for the
    // next wall.
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {20.0f, 0.0f}, {20.0f, 20.0f}}) ClickAt(x, z);
    EXPECT_EQ(c->cornerCount, 3);
    ASSERT_EQ(c->cornerPosts.size(), 3u);
    EXPECT_EQ(c->cornerPosts[0]->turretKind, TurretKind::BareBase);
    RightClick();
    ASSERT_EQ(c->map->WallCount(), 1);
    EXPECT_EQ(W(0).PointCount(), 3);
    EXPECT_FLOAT_EQ(W(0).Height(), 5);
    EXPECT_FLOAT_EQ(W(0).Elevation(), 0);
    EXPECT_EQ(W(0).WallTextureName(), "stone.jpg");
    EXPECT_EQ(W(0).RoofTextureName(), "roof.jpg");
    EXPECT_NEAR(W(0).Points()[1].x, 20, 0.3f);
    EXPECT_EQ(c->cornerCount, 0);
    EXPECT_TRUE(c->cornerPosts.empty());
    EXPECT_EQ(c->toolMode, ToolMode::DrawWalls);

    // Two corners make no wall and end drawing.
    ClickAt(-40, 0);
    ClickAt(-30, 0);
    RightClick();
    EXPECT_EQ(c->map->WallCount(), 1);
    EXPECT_EQ(c->toolMode, ToolMode::None);
    EXPECT_FALSE(c->buttons[kEditWalls].pressed);
    EXPECT_TRUE(c->cornerPosts.empty());
}

TEST_F(WallTest, ACornerInsideTheFanIsRefused) {
    c->toolMode = ToolMode::DrawWalls;
    // The last post is (10, 10) and the first (0, 0), so the closing edge lies on z = x and points
    // with z below x are refused. That is the whole half-plane, not just the triangle: (20, -5) is
    // outside the triangle and still refused, while (5, 5.5) is just across the line and allowed.
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}) {
        MouseTo(x, z);
        c->PlaceCorner();
    }
    // Refused: the inner side of the diagonal from the last post back to the first.
    for (auto [x, z, refused] : {std::tuple{8.0f, 2.0f, true}, {0.0f, 10.0f, false}, {5.0f, 5.5f, false},
                                 {5.0f, 4.0f, true}, {20.0f, -5.0f, true}, {-5.0f, 20.0f, false}}) {
        EXPECT_EQ(IsLeftOfClosingEdge(x, z, 0, 0, 10, 0, 10, 10), refused) << x << ", " << z;
        EXPECT_EQ(c->IsCornerBlocked(x, z), refused) << x << ", " << z;
    }
    // The frame shows the cross there, and a click there adds nothing.
    MouseTo(8, 2);
    Frame();
    EXPECT_TRUE(c->cornerBlocked);
    // PlaceCorner makes the check itself, so the count stays at 3.
    c->PlaceCorner();
    EXPECT_EQ(c->cornerCount, 3);
    // The same triangle given clockwise refuses the same side.
    EXPECT_TRUE(IsLeftOfClosingEdge(8, 2, 10, 10, 10, 0, 0, 0));
}

TEST_F(WallTest, OnAWrapAroundMapACornerIsTakenNearTheFirst) {
    c->map->SetBounds(-100, -100, 100, 100);
    c->map->scrolling = c->map->wrapAround = 1;
    c->buttons[kScrollingMap].pressed = c->buttons[kWrapAroundMap].pressed = 1;
    globalState.camera.SetPosition(95, 150, 0);
    SetupLitPass();
    c->toolMode = ToolMode::DrawWalls;
    MouseTo(95, 0);
    c->PlaceCorner();
    MouseTo(102, 5);  // the ground there picks as -98
    c->PlaceCorner();
    // Taken as picked, -98 would be 193 from the first corner and the wall would stretch across
    // the map. Adding the map size of 200 gives 102, only 7 away, so a stored corner may lie
    // outside the bounds.
    EXPECT_NEAR(c->corners[1].x, 102, 0.05f);
    EXPECT_NEAR(c->corners[1].z, 5, 0.05f);
}

TEST_F(WallTest, NineteenCornersAtMostButEveryClickAddsAPost) {
    c->toolMode = ToolMode::DrawWalls;
    for (int i = 0; i < 21; ++i) {
        // The steps of 0.28 radians end at 5.6, short of a full turn of about 6.28. The points go
        // counter-clockwise round a circle without passing the first, so none is refused as a
        // blocked corner.
        const float a = float(i) * 0.28f;
        MouseTo(30 * std::cos(a), 30 * std::sin(a));
        c->PlaceCorner();
    }
    EXPECT_EQ(c->cornerCount, 19);
    EXPECT_EQ(c->cornerPosts.size(), 21u);
    // The wall is built from the 19 stored corners. The posts of the last two clicks have no
    // corner behind them.
    c->CloseWall();
    ASSERT_EQ(c->map->WallCount(), 1);
    EXPECT_EQ(W(0).PointCount(), 19);
}

TEST_F(WallTest, HeightAndElevationHaveTheirLimits) {
    AddSquare(0, 0);
    c->map->ChangeSelectedWallHeight(-1);  // nothing selected: nothing changes
    EXPECT_FLOAT_EQ(W(0).Height(), 5);
    c->map->GetWall(0).Select();
    c->map->ChangeSelectedWallHeight(-3);
    // The height was 5 - 3 = 2, and one less would be 1, so it is held at the minimum of 1.5.
    c->map->ChangeSelectedWallHeight(-1);
    EXPECT_FLOAT_EQ(W(0).Height(), 1.5f);
    std::vector<float> elevations;
    // Elevation treats its limit differently from height: from 0.1, a step of -0.2 would go below
    // the ground, so the whole step is dropped and 0.1 stays, instead of being cut to 0.
    for (float d : {0.3f, -0.2f, -0.2f}) {
        c->map->ChangeSelectedWallElevation(d);
        elevations.push_back(W(0).Elevation());
    }
    EXPECT_NEAR(elevations[0], 0.3f, 1e-6f);
    EXPECT_NEAR(elevations[1], 0.1f, 1e-6f);
    EXPECT_NEAR(elevations[2], 0.1f, 1e-6f);
    const auto& vertices = W(0).Mesh().vertices;  // the mesh follows
    const auto lowest = std::min_element(vertices.begin(), vertices.end(),
                                         [](const MeshVertex& a, const MeshVertex& b) { return a.position.y < b.position.y; });
    EXPECT_NEAR(lowest->position.y, 0.1f, 1e-6f);
}

TEST_F(WallTest, FlipsAndRotateMirrorAboutTheCentreAndStayCounterClockwise) {
    AddWall({{0, 0}, {10, 0}, {10, 4}});
    c->map->GetWall(0).Select();
    // The cross product of the first two edges' directions from point 0 is positive for
    // counter-clockwise order. A mirror image reverses the order, so each flip has to reverse the
    // points as well to keep this true.
    auto ccw = [&] {
        const auto& p = W(0).Points();
        return (p[1].x - p[0].x) * (p[2].z - p[0].z) - (p[1].z - p[0].z) * (p[2].x - p[0].x) > 0;
    };
    const std::vector<WallPoint> original = W(0).Points();
    // The average of the three corners, (20/3, 4/3), not the middle of the bounding box, which
    // would be (5, 2).
    const float cx = 20.0f / 3, cz = 4.0f / 3;  // the centre
    // The slanted side is z = 0.4x, so at x = 9.5 the triangle reaches up to 3.8 and holds z = 3.
    // The mirrored x is about 3.83, where it reached only 1.53, so the two checks after the flip
    // fail if nothing moved.
    ASSERT_TRUE(W(0).Contains(9.5f, 3));
    c->map->FlipSelectedWallsX();
    EXPECT_TRUE(ccw());
    EXPECT_FALSE(W(0).Contains(9.5f, 3));
    EXPECT_TRUE(W(0).Contains(2 * cx - 9.5f, 3));
    c->map->FlipSelectedWallsX();
    EXPECT_TRUE(ccw());
    std::vector<WallPoint> back = W(0).Points();
    // Two flips bring back the same corners but not necessarily the same starting point, so both
    // are compared in sorted order. The original is already sorted by x and then z.
    std::sort(back.begin(), back.end(), [](auto a, auto b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x, original[i].x, 1e-5f);
        EXPECT_NEAR(back[i].z, original[i].z, 1e-5f);
    }
    c->map->FlipSelectedWallsZ();
    EXPECT_TRUE(ccw());
    EXPECT_TRUE(W(0).Contains(9.5f, 2 * cz - 3));
    c->map->FlipSelectedWallsZ();
    // Rotate swaps each point's offsets from the centre between the axes.
    c->map->RotateSelectedWalls();
    EXPECT_TRUE(ccw());
    EXPECT_FALSE(W(0).Contains(9.5f, 3));
    // The offsets from the centre, about (2.83, 1.67), become (1.67, 2.83), which gives the point
    // (8.33, 4.17). Swapping axes is a mirror too, so the order of the points has to be kept here
    // as well.
    EXPECT_TRUE(W(0).Contains(cx + (3 - cz), cz + (9.5f - cx)));
}

TEST_F(WallTest, CopyLeavesAnUnselectedCopyAndMovesTheSelection) {
    AddSquare(0, 0);
    AddSquare(40, 0);
    c->map->GetWall(1).Select();
    c->toolMode = ToolMode::WallEditing;
    Tap(key::kC);
    ASSERT_EQ(c->map->WallCount(), 3);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));
    // The selected wall keeps index 1 and moves by (10, -10), while the copy goes to the end of
    // the list at the old place, (40, 0).
    EXPECT_FLOAT_EQ(W(1).Points()[0].x, 50);
    EXPECT_FLOAT_EQ(W(1).Points()[0].z, -10);
    EXPECT_FLOAT_EQ(W(2).Points()[0].x, 40);
    EXPECT_FLOAT_EQ(W(2).Points()[0].z, 0);
    // Delete takes the selected walls out and keeps the others in order.
    c->map->GetWall(0).Select();
    // Walls 0 and 1 are selected, so the copy at x = 40 is left and moves down to index 0. Indices
    // held from before a delete are no longer valid.
    c->map->DeleteSelectedWalls();
    ASSERT_EQ(c->map->WallCount(), 1);
    EXPECT_FLOAT_EQ(W(0).Points()[0].x, 40);
}

TEST_F(WallTest, TheMapTakesNoMoreThanItsWallSlots) {
    // Lays unit squares in rows of 40, 4 apart in x and 2 in z, so they do not overlap. The
    // division i / 40 is meant to drop the remainder, as it gives the row.
    for (int i = 0; i < kMaxWalls; ++i) AddSquare(float(i % 40) * 4 - 80, float(i / 40) * 2 - 60, 1);
    const math::Vec3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    EXPECT_FALSE(c->map->AddWallFromCorners(corners, 5, 3));
    c->map->GetWall(0).Select();
    EXPECT_FALSE(c->map->CopySelectedWalls());
    EXPECT_EQ(c->map->WallCount(), kMaxWalls);
    // Closing a drawn wall then says so instead of adding one.
    std::vector<std::string> messages;
    // The call returns the hook that was set before, which is put back below. That has to happen
    // before the test ends, because this one writes to a local vector by reference.
    auto hook = os::SetMessageBoxHook([&](const std::string&, const std::string& text, os::MessageIcon) {
        messages.push_back(text);
    });
    c->toolMode = ToolMode::DrawWalls;
    // Fills the controller's corners directly, without clicks or posts. CloseWall clears them even
    // though the map refuses the wall, so the outline is lost after the message.
    for (const math::Vec3& p : corners) c->corners[size_t(c->cornerCount++)] = p;
    c->CloseWall();
    os::SetMessageBoxHook(hook);
    EXPECT_EQ(c->map->WallCount(), kMaxWalls);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(c->cornerCount, 0);
}

TEST_F(WallTest, AClickPicksAWallAndShiftAddsOrRemovesIt) {
    AddSquare(-30, -5);
    AddSquare(20, -5);
    ClickAt(-25, 0);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    EXPECT_EQ(c->toolMode, ToolMode::WallEditing);
    EXPECT_TRUE(c->buttons[kEditWalls].pressed);
    input->SetKey(key::kLeftShift, true);
    ClickAt(25, 0);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true}));
    // With Shift held a click toggles: the first wall was selected and is taken out, and the next
    // click puts it back.
    ClickAt(-25, 0);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true}));
    ClickAt(-25, 0);
    input->SetKey(key::kLeftShift, false);
    // A plain click on a selected wall keeps the whole selection, ready to drag.
    ClickAt(25, 0);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true}));
    // A plain click on empty ground ends wall editing.
    ClickAt(-60, 40);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false}));
    EXPECT_EQ(c->toolMode, ToolMode::None);
}

TEST_F(WallTest, APickGoesFromTheTopDown) {
    // A raised roof over a low wall: seen from above, the roof is what the cursor is on.
    AddSquare(-10, -10, 20);
    AddSquare(-5, -5, 10);
    c->map->GetWall(0).Select();
    // Wall 0 now has its roof at 20 + 5 = 25, above wall 1 at 5, and the cursor at (0, 0) is over
    // both. The selection needed for raising it is cleared again, so that what is checked comes
    // from the pick alone.
    c->map->ChangeSelectedWallElevation(20);
    c->map->DeselectAllWalls();
    MouseTo(0, 0);
    // PickWall asks the callback where the cursor's ray meets the plane at a given height, because
    // with a perspective camera that point shifts with the height.
    ASSERT_TRUE(c->map->PickWall(
        [&](float h, float& x, float& z) { return c->UnprojectMouseToPlane(c->cursorX, c->cursorY, x, z, h); },
        globalState.camera.position.y, false));
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
}

TEST_F(WallTest, DraggingMovesTheSelectedWallsAndTheGridLockKeepsACornerOnTheGrid) {
    AddSquare(-30, -5);
    AddSquare(20, -5);
    MouseTo(-25, 0);
    // A frame with the button up comes first, so that the next one sees a new press. The drag from
    // (-25, 0) to (-15, 10) moves point 0 from (-30, -5) to (-20, 5).
    input->SetMouseButton(0, false);
    Frame();
    input->SetMouseButton(0, true);
    Frame();
    MouseTo(-15, 10);
    Frame();
    Frame();
    input->SetMouseButton(0, false);
    Frame();
    EXPECT_NEAR(W(0).Points()[0].x, -20, 0.3f);
    EXPECT_NEAR(W(0).Points()[0].z, 5, 0.3f);
    EXPECT_FLOAT_EQ(W(1).Points()[0].x, 20);

    c->buttons[kToggleGrid].pressed = 1;
    // The wall now covers x from -20 to -10 and z from 5 to 15, so this press lands on it again.
    // The drag of (1.7, 1.1) is then adjusted so that the anchor corner, not the cursor, ends on
    // the grid.
    MouseTo(-15, 10);
    input->SetMouseButton(0, true);
    Frame();
    MouseTo(-13.3f, 11.1f);
    Frame();
    Frame();
    input->SetMouseButton(0, false);
    Frame();
    const math::Vec3 a = c->map->SelectedWallAnchor();
    // A value that is already a multiple of the spacing is unchanged by GridSnap, so this holds
    // only when the anchor is on the grid.
    EXPECT_FLOAT_EQ(a.x, GridSnap(a.x, c->gridSpacing));
    EXPECT_FLOAT_EQ(a.z, GridSnap(a.z, c->gridSpacing));
}

TEST_F(WallTest, TheBandSelectsWallsTheShortWayAcrossAWrapAroundEdge) {
    c->map->SetBounds(-100, -100, 100, 100);
    AddSquare(-5, -5);   // the middle
    AddSquare(92, -4, 6);  // by the right edge
    AddSquare(-98, -4, 6);  // by the left edge
    // Without wrap-around the band covers the middle, and the outer squares begin at 92 and end at
    // -92, just beyond it.
    EXPECT_TRUE(c->map->SelectWallsInRect(-90, -10, 90, 10));
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
    c->map->wrapAround = 1;
    // The corners are given from high z to low, so the band must accept either order. Across the
    // edge it is 20 wide and takes in both outer squares. The result tells whether a wall was hit,
    // as the empty band below shows.
    EXPECT_TRUE(c->map->SelectWallsInRect(90, 10, -90, -10));
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(c->map->SelectWallsInRect(20, 20, 30, 30));
    // The leftmost point after the first is the drag anchor.
    c->map->GetWall(0).Select();
    // Points 0 and 3 share x = -5, and the search starts after point 0, so the answer is (-5, 5)
    // and not (-5, -5).
    EXPECT_EQ(c->map->SelectedWallAnchor(), math::Vec3(-5, 0, 5));
    EXPECT_EQ(c->map->SelectedRoofTextureName(), "roof.jpg");
    c->map->DeselectAllWalls();
    // With nothing selected the anchor is the zero vector, which cannot be told from a real corner
    // at the origin.
    EXPECT_EQ(c->map->SelectedWallAnchor(), math::Vec3());
    EXPECT_EQ(c->map->SelectedWallTextureName(), "");
}

}  // namespace
