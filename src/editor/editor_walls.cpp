// Drawing a wall corner by corner, closing it, and dragging the selected walls.
#include "editor/editor_controller.h"
#include "platform/os/message_box.h"
#include "world/objects/turret.h"

namespace {

// The point nearest to `anchor` of v, v + S and v - S (a shifted one only when strictly nearer).
float NearestImage(float v, float anchor, float s) {
    // With s = 100, v = -45 and anchor = 48, the distance is 93, but v + s = 55 is only 7 away and
    // is returned. Only one period is tried in each direction.
    const float here = std::abs(v - anchor);
    if (std::abs(v + s - anchor) < here) return v + s;
    if (std::abs(v - s - anchor) < here) return v - s;
    return v;
}

}  // namespace

// True when p lies on the same side of the line through a and c as b does, or on that line. The
// swap makes this independent of the winding: for a (0, 0), b (10, 0), c (10, 10), the point (12,
// 5) gives true and (0, 10) gives false.
bool IsLeftOfClosingEdge(float px, float pz, float ax, float az, float bx, float bz, float cx, float cz) {
    if ((cx - ax) * (bz - az) >= (bx - ax) * (cz - az)) {
        std::swap(ax, cx);
        std::swap(az, cz);
    }
    return (ax - cx) * (pz - cz) - (px - cx) * (az - cz) >= 0;
}

// A new corner must lie beyond every line from the first corner to a later one, seen from the
// corner before that later one. With fewer than three posts nothing is blocked.
bool EditorController::IsCornerBlocked(float x, float z) const {
    if (cornerPosts.size() < 3) return false;
    const math::Vec3& p0 = cornerPosts[0]->position;
    for (size_t i = 0; i + 2 < cornerPosts.size(); ++i) {
        const math::Vec3 &b = cornerPosts[i + 1]->position, &c = cornerPosts[i + 2]->position;
        if (IsLeftOfClosingEdge(x, z, p0.x, p0.z, b.x, b.z, c.x, c.z)) return true;
    }
    return false;
}

void EditorController::PlaceCorner() {
    if (cornerBlocked) return;
    float x = 0, z = 0;
    PickGround(cursorX, cursorY, x, z);
    SnapToGrid(x, z);
    // Later corners are moved next to the first one, so a wall drawn across the map's border keeps
    // connected coordinates.
    if (cornerCount > 0 && map->wrapAround) {
        const float s = map->MapSize();
        x = NearestImage(x, corners[0].x, s);
        z = NearestImage(z, corners[0].z, s);
    }
    corners[size_t(cornerCount)] = {x, 0, z};
    cornerPosts.push_back(new Turret(map.get(), 0, 0, x, 0, z, 0, TurretKind::BareBase, 0, 0, 0));
    cornerCount = std::min(cornerCount + 1, kMaxWallCorners);
    if (cornerCount == 1) map->BuildGround();
}

// With fewer than three corners this leaves the drawing mode; otherwise the mode stays on for
// another wall. The corners are dropped in both cases, even when the map refuses the wall.
void EditorController::CloseWall() {
    if (cornerCount < 3) {
        toolMode = ToolMode::None;
        buttons[kEditWalls].pressed = 0;
    } else if (!map->AddWallFromCorners(corners.data(), 5.0f, cornerCount)) {
        os::MessageBox("Tarvok", "The map holds no more walls.", os::MessageIcon::Error);
    }
    ClearCorners();
}

void EditorController::DragWalls() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    // The anchor moves with the walls, including the snapping step below, so the next call
    // measures the pointer from where the walls really are and rounding does not build up.
    auto move = [&](float dx, float dz) {
        if (dx == 0 && dz == 0) return;
        map->MoveSelectedWalls(dx, dz);
        wallDragAnchor.x += dx;
        wallDragAnchor.z += dz;
    };
    // An anchor of (0, 0) means that no drag has begun: the first call only records the pointer's
    // place.
    if (wallDragAnchor.x == 0 && wallDragAnchor.z == 0) {
        wallDragAnchor = {gx, 0, gz};
    } else {
        move(gx - wallDragAnchor.x, gz - wallDragAnchor.z);
    }
    if (gridShown && lockToGrid) {
        const math::Vec3 a = map->SelectedWallAnchor();
        move(GridSnap(a.x, gridSpacing) - a.x, GridSnap(a.z, gridSpacing) - a.z);
    }
}

// The posts are owned through these raw pointers; clearing the list keeps RenderScene from drawing
// deleted ones.
void EditorController::ClearCornerPosts() {
    for (Turret* post : cornerPosts) delete post;
    cornerPosts.clear();
}
