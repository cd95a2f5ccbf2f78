// The mouse on the map: the ground point under the cursor, the object or hint under it,
// selecting by click and by rubber band, placing objects by tool mode, dragging the selection,
// and the right click.
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_keys.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "platform/ui/ui.h"
#include "shell/global_state.h"
#include "shell/rand_int.h"
#include "world/map/screen_projection.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/object_models.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kHintSize = 30;  // pixels
constexpr const char* kNewHintText = "Right click to change text";

}  // namespace

// Rounds to the nearest multiple of spacing, halves away from zero. Truncation cuts toward zero,
// so half a step is added with the sign of v: with spacing 10, 14 becomes 19 and snaps to 10,
// while -16 becomes -21 and snaps to -20. Spacing must not be 0.
float GridSnap(float v, int spacing) {
    const float g = float(spacing);
    const float s = v > 0 ? 1.0f : -1.0f;
    return std::trunc((v + s * g / 2) / g) * g;
}

// Turns a pixel into a world ray using the transforms now set on the device, so the result belongs
// to the view last set there. The direction is not normalised, which is fine for plane
// intersections. On false, origin and direction are not written.
bool EditorController::MouseRay(float cx, float cy, math::Vec3& origin, math::Vec3& direction) const {
    if (!device || globalState.screenWidth <= 0 || globalState.screenHeight <= 0) return false;
    const math::Mat4& p = device->GetTransform(gfx::TransformType::Projection);
    const math::Mat4& v = device->GetTransform(gfx::TransformType::View);
    // Pixels map to -1 to 1 and are divided by the projection's scale: at width 800, cx = 400
    // gives 0 and cx = 0 gives -1 / p(0, 0). The y value is negated because pixels count downward.
    const float vx = (2 * cx / float(globalState.screenWidth) - 1) / p(0, 0);
    const float vy = -(2 * cy / float(globalState.screenHeight) - 1) / p(1, 1);
    math::Mat4 m;
    if (!math::Inverse(v, m)) return false;
    // The inverse view's first three rows rotate the view-space vector (vx, vy, 1) into the world,
    // and its fourth row is the camera's position.
    direction = {vx * m(0, 0) + vy * m(1, 0) + m(2, 0), vx * m(0, 1) + vy * m(1, 1) + m(2, 1),
                 vx * m(0, 2) + vy * m(1, 2) + m(2, 2)};
    origin = {m(3, 0), m(3, 1), m(3, 2)};
    return true;
}

// Intersects the cursor ray with the plane y = 0. Without a ray x and z keep the caller's values,
// so callers set them beforehand.
void EditorController::PickGround(float cx, float cy, float& x, float& z) {
    math::Vec3 o, d;
    if (!MouseRay(cx, cy, o, d)) return;
    if (d.y != 0) {
        const float t = -o.y / d.y;
        x = o.x + t * d.x;
        z = o.z + t * d.z;
    }
    // On a wrapping map the point is folded back once into the half-size range around 0: with a
    // size of 200, x = 130 becomes -70. A point more than one and a half sizes out would still lie
    // outside.
    if (map && map->wrapAround) {
        const float s = map->MapSize();
        if (x > s / 2) x -= s;
        else if (x < -s / 2) x += s;
        if (z > s / 2) z -= s;
        else if (z < -s / 2) z += s;
    }
}

// Like PickGround, but for a plane at height h and without folding. From a camera height of 50
// with d.y = -0.5, h = 10 gives t = 80, where the ground gives 100. On false, x and z are
// unchanged.
bool EditorController::UnprojectMouseToPlane(float cx, float cy, float& x, float& z, float h) const {
    math::Vec3 o, d;
    if (!MouseRay(cx, cy, o, d) || d.y == 0) return false;
    const float t = -(o.y - h) / d.y;
    x = o.x + t * d.x;
    z = o.z + t * d.z;
    return true;
}

bool EditorController::ScreenPoint(float x, float z, float& sx, float& sy) const {
    return ProjectToScreen(globalState.camera, globalState.screenWidth, globalState.screenHeight, map.get(), sx, sy, x,
                           z);
}

bool EditorController::ShiftDown() const { return KeyDown(editor_key::kLeftShift) || KeyDown(editor_key::kRightShift); }

// --- What lies under the cursor.

MapHint* EditorController::HintUnderMouse() {
    if (!map) return nullptr;
    for (MapHint& hint : map->hints) {
        float sx = 0, sy = 0;
        if (!ScreenPoint(hint.x, hint.z, sx, sy)) continue;
        // The projected point is the rectangle's lower right corner: a hint 30 wide at sx = 200
        // answers to cursor x from 170 to 200. Where hints overlap, the first in the list wins.
        if (sx - hint.width <= cursorX && cursorX <= sx && sy - hint.height <= cursorY && cursorY <= sy) return &hint;
    }
    return nullptr;
}

Turret* EditorController::TurretUnderMouse() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    auto at = [&](float x, float z) -> Turret* {
        for (Turret* t : turrets)
            if (t->HitTestWrapped(x, 0, z)) return t;
        return nullptr;
    };
    if (Turret* t = at(gx, gz)) return t;
    // A miss is retried 1, 2 and 3 units away along both axes, nearer distances first, so a turret
    // can be picked by clicking just beside it.
    for (int d = 1; d <= 3; ++d) {
        const float f = float(d);
        for (const auto& [dx, dz] : {std::pair{f, 0.0f}, {-f, 0.0f}, {0.0f, f}, {0.0f, -f}})
            if (Turret* t = at(gx + dx, gz + dz)) return t;
    }
    return nullptr;
}

Base* EditorController::BaseUnderMouse() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    // The limit is a squared distance, so the click must be less than 10 units from the base's
    // position. FactoryUnderMouse does the same with 36, or 6 units.
    for (Base* b : bases)
        if (map->DistanceSq(b->position.x, b->position.z, gx, gz) < 100) return b;
    return nullptr;
}

Tank* EditorController::TankStartUnderMouse() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    for (Tank* t : tankStarts)
        if (t->HitTestWrapped(gx, 0, gz)) return t;
    return nullptr;
}

int EditorController::FactoryUnderMouse() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    for (size_t i = 0; i < factories.size(); ++i)
        if (map->DistanceSq(factories[i]->position.x, factories[i]->position.z, gx, gz) < 36) return int(i);
    return -1;
}

int EditorController::VolcanoUnderMouse() {
    float gx = 0, gz = 0;
    PickGround(cursorX, cursorY, gx, gz);
    // The exact point comes first and the offsets are the outer loop, so a direct hit on any
    // volcano beats a near miss on one earlier in the list.
    for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}})
        for (size_t i = 0; i < volcanoes.size(); ++i)
            if (volcanoes[i]->HitTestWrapped(gx + dx, 0, gz + dz)) return int(i);
    return -1;
}

// --- Selection.

bool EditorController::SelectObjectUnderMouse(float x, float z) {
    // Keeps the distance from cursor to object, so a drag doesn't make the object jump: one at x =
    // 50 pressed at 47 stores 3, and a cursor at 60 later puts it at 63.
    auto grab = [&](const GameObject& object) {
        dragOffsetX = double(object.position.x - x);
        dragOffsetZ = double(object.position.z - z);
    };
    auto enter = [&](ToolMode mode, int button) {
        toolMode = mode;
        SelectToolButton(button);
        map->DeselectAllWalls();
    };
    // The order of these tests decides which of several overlapping objects is taken. Each hit
    // also switches to that object's tool mode, which is what lets OnMouseEdit drag it.
    if (Turret* t = TurretUnderMouse()) {
        // Pressing a turret that is already selected leaves the selection alone, so a whole group
        // can be dragged by any of its members.
        if (!t->selected) DeselectAll();
        selectedTurret = t;
        t->selected = true;
        currentColour = t->colour;
        // Offsets are stored for all turrets, because OnMouseEdit moves each selected one by its
        // own offset and the group keeps its shape.
        for (Turret* other : turrets) {
            other->dragOffset[0] = other->position.x - x;
            other->dragOffset[1] = other->position.z - z;
        }
        if (t->turretKind == TurretKind::MagneticTower) enter(ToolMode::MagneticTowers, kEditMagneticTowers);
        else enter(ToolMode::Turrets, kEditTurrets);
        return true;
    }
    if (Base* b = BaseUnderMouse()) {
        selectedBase = b;
        b->selected = true;
        grab(*b);
        currentColour = b->colour;
        enter(ToolMode::Bases, kEditBases);
        return true;
    }
    if (const int v = VolcanoUnderMouse(); v >= 0) {
        DeselectAll();
        selectedVolcano = v;
        volcanoes[size_t(v)]->selected = true;
        grab(*volcanoes[size_t(v)]);
        enter(ToolMode::Volcanoes, kEditVolcanos);
        return true;
    }
    if (const int f = FactoryUnderMouse(); f >= 0) {
        DeselectAll();
        selectedFactory = f;
        Factory* factory = factories[size_t(f)];
        factory->selected = true;
        currentColour = factory->colour;
        grab(*factory);
        enter(ToolMode::Factories, kEditFactories);
        return true;
    }
    if (Tank* t = TankStartUnderMouse()) {
        selectedTankStart = t;
        t->selected = true;
        currentColour = t->colour;
        grab(*t);
        enter(ToolMode::TankStarts, kEditTanks);
        return true;
    }
    if (MapHint* hint = HintUnderMouse()) {
        SelectToolButton(kPlaceHints);
        // No offset is stored for a hint. While grabbed, it moves straight to the cursor's ground
        // point.
        grabbedHint = hint;
        toolMode = ToolMode::Hints;
        return true;
    }
    return false;
}

void EditorController::DeselectAll() {
    // Shift spares only the turrets, so further presses can add to the group. The other kinds are
    // released either way.
    if (!ShiftDown()) {
        for (Turret* t : turrets) t->selected = false;
        selectedTurret = nullptr;
    }
    if (selectedBase) selectedBase->selected = false;
    for (Factory* f : factories) f->selected = false;
    if (selectedTankStart) selectedTankStart->selected = false;
    for (Volcano* v : volcanoes) v->selected = false;
    selectedVolcano = selectedFactory = -1;
    wallDragAnchor = {};
    selectedTankStart = nullptr;
    selectedBase = nullptr;
    draggingWalls = false;
    // Only wall editing is left here. Placement modes survive, so a press on empty ground can
    // clear the selection and PlaceObject can still place that kind of object.
    if (toolMode == ToolMode::WallEditing) {
        if (map) map->DeselectAllWalls();
        toolMode = ToolMode::None;
        buttons[kEditWalls].pressed = 0;
        cornerCount = 0;
    }
}

void EditorController::SelectObjectsInRect(float x1, float z1, float x2, float z2) {
    // The band replaces the turret selection and picks up turrets only.
    for (Turret* t : turrets) t->selected = false;
    selectedTurret = nullptr;
    if (x1 > x2) std::swap(x1, x2);
    if (z1 > z2) std::swap(z1, z2);
    const bool wrap = map && map->wrapAround;
    const float s = map ? map->MapSize() : 0;
    if (wrap) {
        // On a wrapping map a band wider than half the map is taken to cross the seam. With a size
        // of 200, -90 to 80 becomes 80 to 110, and a turret at -95 is found through its shifted
        // copy at 105.
        if (x2 - x1 > s / 2) std::tie(x1, x2) = std::make_pair(x2, x1 + s);
        if (z2 - z1 > s / 2) std::tie(z1, z2) = std::make_pair(z2, z1 + s);
    }
    const std::pair<float, float> offsets[] = {{0, 0}, {s, 0}, {0, s}, {s, s}};
    // The shifted copies matter only when wrapping; otherwise just the zero offset is tested.
    for (int i = 0; i < (wrap ? 4 : 1); ++i) {
        const auto [ox, oz] = offsets[i];
        for (Turret* t : turrets) {
            const float tx = t->position.x + ox, tz = t->position.z + oz;
            if (x1 <= tx && tx <= x2 && z1 <= tz && tz <= z2) {
                t->selected = true;
                // The last match becomes the reference turret that is put on the grid when the
                // group is dragged with the lock on.
                selectedTurret = t;
            }
        }
    }
}

// --- Placing.

void EditorController::SnapToGrid(float& x, float& z) const {
    if (!gridShown || !lockToGrid) return;
    x = GridSnap(x, gridSpacing);
    z = GridSnap(z, gridSpacing);
}

void EditorController::PlaceObject(float x, float z) {
    if (!map) return;
    draggingWalls = false;
    // Makes the next OnMouseEdit call count as a fresh press, so it picks again instead of
    // continuing a drag.
    newPress = true;
    if (toolMode == ToolMode::DrawWalls) PlaceCorner();
    else ClearCornerPosts();

    const int colour = currentColour;
    // Here and below, something is created only if nothing of that kind is selected or grabbed.
    // Otherwise a click that picks up an object would also place a new one on it.
    if (toolMode == ToolMode::Hints && !grabbedHint && !HintUnderMouse()) {
        SnapToGrid(x, z);
        map->hints.emplace_back(nullptr, kNewHintText, x, z, kHintSize, kHintSize, MapHint::kMapHintKind);
    }
    const bool turretMode = toolMode == ToolMode::Turrets || toolMode == ToolMode::MagneticTowers;
    // OnMouseEdit stores the press point in rubberBandStart, so exact equality means the mouse has
    // not moved and this was a click, not a band. The test must come before snapping, which would
    // change x and z.
    if (turretMode && !selectedTurret && x == rubberBandStart.x && z == rubberBandStart.z) {
        SnapToGrid(x, z);
        const TurretKind kind = toolMode == ToolMode::Turrets ? TurretKind::Gun : TurretKind::MagneticTower;
        turrets.push_back(new Turret(map.get(), colour, colour, x, 4, z, 0, kind, 0, 0, 0));
    }
    if (toolMode == ToolMode::Volcanoes && selectedVolcano < 0) {
        SnapToGrid(x, z);
        // The yaw is random, in thousandths of a radian, over about one full turn.
        volcanoes.push_back(
            new Volcano(map.get(), objmodels::Entry(objmodels::kVolcano), float(RandInt(6280)) * 0.001f, x, 0, z));
    }
    if (toolMode == ToolMode::Bases && !selectedBase) {
        SnapToGrid(x, z);
        bases.push_back(new Base(Base::TableModels(colour), x, 0, z, colour, colour, map.get(), 0, 0, 0));
        selectedBase = nullptr;
        const bool hasStart =
            std::any_of(tankStarts.begin(), tankStarts.end(), [&](const Tank* t) { return t->colour == colour; });
        // The first base of a colour brings a start tank 10 units away in z. If the colour already
        // has one, none is added.
        if (!hasStart) {
            auto* tank = new Tank(map.get(), x, 0, z + 10, colour, colour, 0);
            tank->SetWeapon(DefaultWeapon(colour));
            tankStarts.push_back(tank);
        }
    }
    if (toolMode == ToolMode::Factories && selectedFactory < 0) {
        SnapToGrid(x, z);
        const auto models = Factory::TableModels(colour);
        const GameSettings& tuning = currentTuning.settings;
        factories.push_back(new Factory(models[0], models[1], x, 0, z, 0, colour, colour, map.get(), tuning.FactoryHp,
                                        tuning.FactoryBuildTime, 0));
    }
}

WeaponDef EditorController::DefaultWeapon(int colour) const {
    // A weapon index outside the table falls back to entry 0. The colour itself is not checked and
    // must be valid.
    const int index = defaultWeapon[size_t(colour)];
    return currentTuning.weapons[size_t(index >= 0 && index < kWeaponTableSize ? index : 0)];
}

// --- Press and drag.

void EditorController::OnMouseEdit(float x, float z) {
    if (!map) return;
    // Picking happens once per press. Later calls with the button held skip this block and only
    // move what was picked.
    if (newPress) {
        newPress = false;
        if (!draggingWalls && !rubberBandActive) {
            bool pickedWall = false;
            // Walls are tried before objects, but not while corners of a new wall are pending.
            // PickWall gets a callback because a wall point above the ground lies under a
            // different map position, which depends on the height asked for.
            if (cornerCount == 0) {
                const bool extend = ShiftDown();
                pickedWall = map->PickWall(
                    [this](float h, float& px, float& pz) { return UnprojectMouseToPlane(cursorX, cursorY, px, pz, h); },
                    globalState.camera.position.y, extend);
                if (pickedWall) {
                    wallDragAnchor.x = wallDragAnchor.z = 0;
                    toolMode = ToolMode::WallEditing;
                    buttons[kEditWalls].pressed = 1;
                    draggingWalls = true;
                }
            }
            if (!pickedWall && !SelectObjectUnderMouse(x, z)) {
                DeselectAll();
                const bool bandMode = toolMode == ToolMode::None || toolMode == ToolMode::Turrets ||
                                      toolMode == ToolMode::MagneticTowers;
                if (!rubberBandActive && bandMode && !grabbedHint) {
                    // Start and end begin at the same point, so a press without movement leaves an
                    // empty band.
                    rubberBandStart = rubberBandEnd = {x, 0, z};
                    rubberBandActive = true;
                }
            }
        }
    }

    float ox = 0, oz = 0;
    if (gridShown && lockToGrid) {
        x = GridSnap(x, gridSpacing);
        z = GridSnap(z, gridSpacing);
        // Subtracting the reference turret's offset puts that turret exactly on the grid while the
        // others keep their spacing: with offsets 2 and 7 and a snapped x of 40, they land at 40
        // and 45.
        if (selectedTurret) {
            ox = selectedTurret->dragOffset[0];
            oz = selectedTurret->dragOffset[1];
        }
        // With the offset cleared, the object's own position lands on the grid point, not the spot
        // where it was grabbed.
        dragOffsetX = dragOffsetZ = 0;
    }
    const float dragX = float(dragOffsetX), dragZ = float(dragOffsetZ);

    if (toolMode == ToolMode::WallEditing && draggingWalls) DragWalls();
    if (toolMode == ToolMode::TankStarts) {
        Tank* t = TankStartUnderMouse();
        // The selected start follows the cursor over free ground or itself, but waits while the
        // cursor is over another start. With none selected, the one under the cursor is taken.
        if ((!t || t == selectedTankStart) && selectedTankStart) {
            selectedTankStart->SetPosition(x + dragX, 0, z + dragZ);
        } else if (t && !selectedTankStart) {
            selectedTankStart = t;
            t->selected = true;
        }
    }
    if ((toolMode == ToolMode::Turrets || toolMode == ToolMode::MagneticTowers) && selectedTurret) {
        for (Turret* t : turrets)
            if (t->selected)
                t->SetPosition(x + t->dragOffset[0] - ox, t->position.y, z + t->dragOffset[1] - oz);
    }
    if (toolMode == ToolMode::Volcanoes && selectedVolcano >= 0)
        volcanoes[size_t(selectedVolcano)]->SetPosition(x + dragX, 0, z + dragZ);
    if (toolMode == ToolMode::Bases && selectedBase) selectedBase->SetPosition(x + dragX, 0, z + dragZ);
    if (toolMode == ToolMode::Factories && selectedFactory >= 0)
        factories[size_t(selectedFactory)]->PlaceFootprint(x + dragX, 0, z + dragZ);
    if (grabbedHint) {
        grabbedHint->x = x;
        grabbedHint->z = z;
    }
}

// --- Right click.

void EditorController::OnRightClick() {
    // The selection is dropped before the dialog opens, whether or not a hint is hit. The hint's
    // text changes only on OK.
    DeselectAll();
    newPress = true;
    if (MapHint* hint = HintUnderMouse()) {
        HintPropertiesDialog dialog(hint->text);
        if (dialog.Show(app ? app->Shell() : nullptr) == kDialogOk) hint->text = dialog.text;
        // As after a menu command: the clicks in the dialog stay there, its time out of the step.
        ClearClickState();
        RestartFrameClock();
    }
    // In wall drawing the right click also finishes the wall, even when it has just opened a
    // hint's dialog.
    if (toolMode == ToolMode::DrawWalls) CloseWall();
}
