// The editor's reaction to the keyboard, the mouse and the tool buttons, once a frame.
#include <algorithm>
#include <iterator>

#include "editor/editor_controller.h"
#include "editor/editor_keys.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "world/ai/tank_controller.h"
#include "world/map/camera_update.h"
#include "world/map/map_file.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace {

namespace key = editor_key;

// Below this camera height a map that does not scroll shrinks no further (its size stays above
// the smallest a map file holds), and a scrolling map stays at least that size: the grid, the
// wrap-around arithmetic and the compile need a map.
constexpr float kMinCameraHeight = 10;

// x brought into [-S/2, S/2] on a map of size S.
float Wrap(float x, float size) {
    while (x > size / 2) x -= size;
    while (x < -size / 2) x += size;
    // Both ends of the range are kept: on size 100, 50 stays 50, 130 becomes 30 and -260 becomes
    // 40. The size must be above zero, or the loops would not end.
    return x;
}

// Deletes the object and closes the gap, so the objects after it move down by one and a stored
// index is stale afterwards. The index must be valid.
template <typename T>
void Erase(std::vector<T*>& objects, int index) {
    delete objects[size_t(index)];
    objects.erase(objects.begin() + index);
}

}  // namespace

// Shifts only the target; the position is not set here, unlike with SetPosition.
void Camera::MoveTargetBy(float dx, float dy, float dz) {
    target = {target.x + dx, target.y + dy, target.z + dz};
    Recompute();
}

// A map that does not scroll is as large as the camera sees, so its size is changed by moving the
// camera. A scrolling map has bounds of its own, which are moved directly.
void EditorController::ChangeMapSize(bool grow) {
    Camera& camera = globalState.camera;
    if (!map->scrolling) {
        // Tests the height the step would lead to: 10.1 is refused because 9.9 lies below 10,
        // while 10.3 may still shrink to 10.1.
        if (!grow && camera.position.y - 0.2f < kMinCameraHeight) return;
        camera.MoveBy(0, grow ? 0.2f : -0.2f, 0);
        // PickGround must work with the moved camera, so the view is set up again before the
        // corner is picked.
        SetupLitPass();
        float cx = 0, cz = 0;
        PickGround(0, 0, cx, cz);
        // The ground under the screen's corner (0, 0) gives the bounds by mirroring. A pick of
        // (-40, 30) makes x run from -40 to 40 and z from -27 to 27.
        map->SetBounds(cx, -0.9f * cz, -cx, 0.9f * cz);
        // The game view keeps the height the new bounds were measured from.
        map->gameViewHeight = camera.position.y;
        return;
    }
    const float d = grow ? 1.0f : -1.0f;
    // One unit goes from each side, so the width falls by 2. The test uses the width after the
    // step and refuses a result below kMinMapSize.
    if (!grow && map->MaxX() - map->MinX() - 2 < kMinMapSize) return;
    map->SetBounds(map->MinX() - d, map->MinZ() - d, map->MaxX() + d, map->MaxZ() + d);
    // Runs after SetBounds so that the height follows the new edge: a MaxX of 100 gives 181.075.
    camera.SetTargetAndRecompute(camera.position.x, map->MaxX() * 1.81075f, camera.position.z);
}

// The order of the steps matters: the camera moves first, the tool mode is settled before the
// tools act, and deletions run before clicks and drags so that those do not meet a removed object.
void EditorController::ProcessInput(float step) {
    if (!map) return;
    Camera& camera = globalState.camera;
    const float screenW = float(globalState.screenWidth), screenH = float(globalState.screenHeight);
    auto pressed = [&](int b) { return buttons[size_t(b)].pressed != 0; };
    auto clicked = [&](int b) { return buttons[size_t(b)].clicked != 0; };
    auto show = [&](int b, bool shown) { buttons[size_t(b)].visible = shown ? 1 : 0; };
    // Leaves out the top and bottom twentieth of the screen. On a height of 1000 the cursor must
    // lie between 50 and 950, both excluded.
    const bool inMapArea = cursorY > 0.05f * screenH && cursorY < 0.95f * screenH;
    // While the map is compiled and written it must not change: only the view moves.
    const bool editable = !Saving();

    // 1. The camera glides once more toward its target.
    UpdateCamera(camera, 1, nullptr);
    camera.Recompute();

    // 2. Tooltip and press timers.
    tooltip.clear();
    float gx = 0, gz = 0;
    // This one ground point serves the rest of the frame: the corner test, the click, the rubber
    // band and the drag.
    PickGround(cursorX, cursorY, gx, gz);
    for (ToolButton& b : buttons) {
        b.TickPressTimer(step);
        // The loop does not stop at the first hit, so where buttons overlap the last one gives the
        // text. A hint under the mouse then replaces it.
        if (b.visible && screenW > 0 && screenH > 0 && b.ContainsPoint(int(cursorX), int(cursorY), int(screenW), int(screenH)))
            tooltip = b.text;
    }
    for (MapHint& hint : map->hints) hint.TickPressTimer(step);
    if (MapHint* hint = HintUnderMouse()) tooltip = hint->text;

    if (editable) {
        // 3. Scrolling and wrap-around follow their buttons; a wrap-around map always scrolls.
        ToolButton& wrap = buttons[kWrapAroundMap];
        ToolButton& scroll = buttons[kScrollingMap];
        if (wrap.pressed && !map->wrapAround) {
            map->wrapAround = 1;
            // Pressing the scrolling button here makes the next test switch scrolling on and
            // rebuild the ground in the same frame.
            scroll.pressed = 1;
        }
        if (scroll.pressed && !map->scrolling) {
            map->scrolling = 1;
            map->BuildGround();
        }
        if (!wrap.pressed && map->wrapAround) map->wrapAround = 0;
        if (!scroll.pressed && map->scrolling) {
            map->scrolling = 0;
            map->wrapAround = 0;
            // Without this the wrap button would still be down in the next frame and would switch
            // scrolling on again.
            wrap.pressed = 0;
            // A map that does not scroll is seen from above its centre, so the camera returns
            // there at the game view's height.
            camera.SetPosition(0, map->gameViewHeight, 0);
            map->BuildGround();
        }

        // 4. Zoom and the game view, per frame.
        for (int b : {kZoomIn, kZoomOut, kZoomToGameView, kRaiseGameView, kLowerGameView}) show(b, map->scrolling);
        // The zoom buttons rest while a rubber band is being drawn.
        if (!rubberBandActive) {
            // The step grows with the height, so zooming feels even: at height 200 the target
            // moves by 1 each frame. It is not scaled by `step`.
            if (pressed(kZoomIn) && camera.target.y > 50) camera.MoveTargetBy(0, -0.005f * camera.position.y, 0);
            if (pressed(kZoomOut) && camera.target.y < map->MapSize())
                camera.MoveTargetBy(0, 0.005f * camera.position.y, 0);
            if (pressed(kZoomToGameView)) camera.SetPosition(camera.position.x, map->gameViewHeight, camera.position.z);
            if (pressed(kRaiseGameView) && map->gameViewHeight < map->MapSize()) {
                // The camera jumps to the new height along with it, so the user sees the view
                // being set.
                map->gameViewHeight += 1;
                camera.SetPosition(camera.position.x, map->gameViewHeight, camera.position.z);
            }
            if (pressed(kLowerGameView) && map->gameViewHeight > 50) {
                map->gameViewHeight -= 1;
                camera.SetPosition(camera.position.x, map->gameViewHeight, camera.position.z);
            }
        }
    }

    // 5. Edge scrolling.
    if (map->scrolling && leftDown && inMapArea) {
        // The four tests are independent, so a corner scrolls both ways: a cursor at (50, 50)
        // moves x by -0.2 and z by +0.2. This also works during a save, since only the camera
        // moves.
        if (cursorX < 100) camera.SetPosition(camera.position.x - 0.2f, camera.position.y, camera.position.z);
        if (cursorY < 100) camera.SetPosition(camera.position.x, camera.position.y, camera.position.z + 0.2f);
        if (cursorX > screenW - 100) camera.SetPosition(camera.position.x + 0.2f, camera.position.y, camera.position.z);
        if (cursorY > screenH - 100) camera.SetPosition(camera.position.x, camera.position.y, camera.position.z - 0.2f);
    }

    // 6. Map size.
    if (editable) {
        // The key acts even while a rubber band is open; only the button is held back by it.
        if (KeyDown(key::kPageUp) || (pressed(kIncreaseMapSize) && !rubberBandActive)) ChangeMapSize(true);
        if (KeyDown(key::kPageDown) || (pressed(kDecreaseMapSize) && !rubberBandActive)) ChangeMapSize(false);
    }

    // 7. Keyboard camera.
    if (map->scrolling) {
        // Scaled by `step`, unlike the edge scrolling above, which moves a fixed amount each
        // frame.
        const float d = 0.8f * step;
        if (KeyDown(key::kUp)) camera.MoveBy(0, 0, d);
        if (KeyDown(key::kDown)) camera.MoveBy(0, 0, -d);
        if (KeyDown(key::kLeft)) camera.MoveBy(-d, 0, 0);
        if (KeyDown(key::kRight)) camera.MoveBy(d, 0, 0);
        // The size check protects Wrap, whose loops would not end on a size of zero.
        if (map->wrapAround && map->MapSize() > 0) {
            camera.position.x = Wrap(camera.position.x, map->MapSize());
            camera.position.z = Wrap(camera.position.z, map->MapSize());
        }
    }

    // 8. The view follows the camera before this frame's picking.
    SetupLitPass();
    if (!editable) {
        // Keys let go during the save are spent on it: none acts on the map once it is written.
        keyReleased.fill(false);
        // The rest of the frame, from the tool mode to the right click, waits until saving is
        // over.
        return;
    }

    // 9. Tool mode and buttons.
    UpdateToolMode();
    UpdateToolButtons();

    // 10. Grid.
    gridShown = pressed(kToggleGrid);
    for (int b : {kSparserGrid, kDenserGrid, kLockToGrid}) show(b, gridShown);
    // The grid's keys and buttons have no effect while the grid is hidden.
    if (gridShown) {
        // The spacing doubles only while it is below half of MaxX. With a MaxX of 100, 32 may
        // become 64, and 64 is then refused.
        if ((TakeReleased(key::kNumpadPlus) || clicked(kSparserGrid)) && map->MaxX() * 0.5f > float(gridSpacing))
            gridSpacing *= 2;
        // Halving is whole-number division, so it stops at 1; otherwise the spacing would reach 0.
        if (gridSpacing > 1 && (TakeReleased(key::kNumpadMinus) || clicked(kDenserGrid))) gridSpacing /= 2;
        if (TakeReleased(key::kN) || clicked(kLockToGrid)) lockToGrid = !lockToGrid;
    }

    // 11. Wall editing.
    if (toolMode == ToolMode::WallEditing) {
        // Height and elevation change for as long as the button looks pressed, at a rate scaled by
        // `step`.
        if (pressed(kIncreaseWallHeight)) map->ChangeSelectedWallHeight(0.2f * step);
        if (pressed(kDecreaseWallHeight)) map->ChangeSelectedWallHeight(-0.2f * step);
        if (pressed(kRaiseWall)) map->ChangeSelectedWallElevation(0.2f * step);
        if (pressed(kLowerWall)) map->ChangeSelectedWallElevation(-0.2f * step);
        // The click, not the pressed look that lasts after it: one click deletes once.
        if (TakeReleased(key::kDelete) || clicked(kDelete)) {
            wallDragAnchor = {};
            map->DeleteSelectedWalls();
            // No selected wall is left to edit, so the tool goes back to drawing.
            toolMode = ToolMode::DrawWalls;
        }
        if (TakeReleased(key::kX) || clicked(kFlipHorizontal)) {
            map->FlipSelectedWallsX();
            buttons[kFlipHorizontal].PressBriefly();
        }
        if (TakeReleased(key::kY) || clicked(kFlipVertical)) {
            map->FlipSelectedWallsZ();
            buttons[kFlipVertical].PressBriefly();
        }
        if (TakeReleased(key::kR) || clicked(kRotate)) {
            map->RotateSelectedWalls();
            buttons[kRotate].PressBriefly();
        }
        if (TakeReleased(key::kC) || clicked(kCopy)) {
            if (!map->CopySelectedWalls())
                os::MessageBox("Tarvok", "The map holds no more walls.", os::MessageIcon::Error);
            // The shift by 10 in x and -10 in z keeps the copies and the originals from lying on
            // top of each other.
            map->MoveSelectedWalls(10, -10);
            buttons[kCopy].PressBriefly();
        }
        // Leaving the mode takes all three changes: the selection, the mode itself and the look of
        // its button.
        if (KeyDown(key::kEscape)) {
            map->DeselectAllWalls();
            toolMode = ToolMode::None;
            buttons[kEditWalls].pressed = 0;
        }
    }

    // The key counts for as long as it is held. The steps below clear their selection when they
    // delete, so a held key takes nothing more until something else is selected.
    const bool deleteDown = KeyDown(key::kDelete) || clicked(kDelete);

    // 12. Tank start heading.
    if (toolMode == ToolMode::TankStarts && selectedTankStart) {
        if (pressed(kRotateCounterClockwise)) selectedTankStart->heading -= 0.01f * step;
        if (pressed(kRotateClockwise)) selectedTankStart->heading += 0.01f * step;
    }

    // 13. The grabbed hint.
    if (toolMode == ToolMode::Hints && grabbedHint && KeyDown(key::kDelete)) {
        auto& hints = map->hints;
        // The hint is found by its address because hints are held by value and grabbedHint points
        // into the container. Step 21 clears that pointer when the left button is up, so Delete
        // works only during a grab.
        auto it = std::find_if(hints.begin(), hints.end(), [&](const MapHint& h) { return &h == grabbedHint; });
        if (it != hints.end()) hints.erase(it);
        // After the erase the pointer would refer to a removed hint or to a neighbour that moved
        // into its place.
        grabbedHint = nullptr;
        toolMode = ToolMode::None;
        buttons[kPlaceHints].pressed = 0;
    }

    // 14. Turrets and magnetic towers.
    if (toolMode == ToolMode::Turrets || toolMode == ToolMode::MagneticTowers) {
        for (Turret* t : turrets) {
            if (!t->selected) continue;
            if (pressed(kRotateClockwise)) t->turretAngle += 0.01f * step;
            if (pressed(kRotateCounterClockwise)) t->turretAngle -= 0.01f * step;
        }
        if (deleteDown) {
            // `erase` returns the next element, so the iterator advances by hand only past turrets
            // that are kept.
            for (auto it = turrets.begin(); it != turrets.end();) {
                if (!(*it)->selected) {
                    ++it;
                    continue;
                }
                delete *it;
                it = turrets.erase(it);
            }
            // It may point at one of the turrets just deleted.
            selectedTurret = nullptr;
        }
        if (TakeReleased(key::kC) || clicked(kCopy)) {
            // The copies stay where the originals were; the selection moves on with the originals.
            const size_t count = turrets.size();
            // The iterator lives on across push_back, so this loop needs a container whose
            // iterators survive an insertion, such as std::list. `count` is taken beforehand so
            // that the new copies are not visited.
            auto it = turrets.begin();
            for (size_t i = 0; i < count; ++i, ++it) {
                Turret* t = *it;
                if (!t->selected) continue;
                turrets.push_back(new Turret(map.get(), t->colour, t->team, t->position.x, t->position.y,
                                             t->position.z, t->turretAngle, t->turretKind, 0, 0, 0));
                // Moves the original, which stays selected, so pressing copy again lays the next
                // copy at this new place.
                t->SetPosition(t->position.x + 3, t->position.y, t->position.z - 3);
            }
            buttons[kCopy].PressBriefly();
        }
    }

    // 15. Volcano.
    if (toolMode == ToolMode::Volcanoes && selectedVolcano >= 0 && deleteDown) {
        Erase(volcanoes, selectedVolcano);
        // The index now belongs to the next volcano or to none.
        selectedVolcano = -1;
    }

    // 16. Base: the last base of a colour takes that colour's first tank start with it.
    if (toolMode == ToolMode::Bases && selectedBase && deleteDown) {
        const int team = selectedBase->team;
        // The selected base is still in the list and is counted, so 1 means it is the last.
        const auto sameTeam = std::count_if(bases.begin(), bases.end(), [&](const Base* b) { return b->team == team; });
        if (sameTeam <= 1) {
            auto start = std::find_if(tankStarts.begin(), tankStarts.end(), [&](const Tank* t) { return t->colour == team; });
            if (start != tankStarts.end()) {
                // The selection must be dropped before the tank is deleted, or step 12 of the next
                // frame would turn a tank that no longer exists.
                if (*start == selectedTankStart) selectedTankStart = nullptr;
                const Tank* gone = *start;
                // The controllers hold a pointer to their tank, so they go first; none is left
                // pointing at the deleted one.
                std::erase_if(tankStartControllers, [&](const auto& controller) { return controller->tank == gone; });
                Erase(tankStarts, int(start - tankStarts.begin()));
            }
        }
        // Taken out of the list before it is deleted, so the list never holds a dead pointer.
        bases.remove(selectedBase);
        delete selectedBase;
        selectedBase = nullptr;
    }

    // 17. Factory.
    if (toolMode == ToolMode::Factories && selectedFactory >= 0) {
        if (deleteDown) {
            Erase(factories, selectedFactory);
            selectedFactory = -1;
        } else {
            Factory* f = factories[size_t(selectedFactory)];
            if (pressed(kRotateCounterClockwise)) f->yaw -= 0.01f * step;
            if (pressed(kRotateClockwise)) f->yaw += 0.01f * step;
            if (TakeReleased(key::kC) || clicked(kCopy)) {
                // Unlike with turrets, the selection passes from the original to the copy, so
                // repeated copies run on in a row by 6 and -6.
                f->selected = false;
                const auto models = Factory::TableModels(f->colour);
                const GameSettings& tuning = currentTuning.settings;
                // Position, yaw and colour come from the original, while hit points and build time
                // are taken from the current tuning.
                auto* copy = new Factory(models[0], models[1], f->position.x + 6, f->position.y, f->position.z - 6, f->yaw,
                                         f->colour, f->colour, map.get(), tuning.FactoryHp, tuning.FactoryBuildTime, 0);
                factories.push_back(copy);
                // The copy was appended, so its index is the last one.
                selectedFactory = int(factories.size()) - 1;
                copy->selected = true;
                buttons[kCopy].PressBriefly();
            }
        }
    }

    // 18. Where the next wall corner may go.
    cornerBlocked = cornerCount > 2 && IsCornerBlocked(gx, gz);

    // 19. A click on the map.
    if (leftClick && inMapArea) PlaceObject(gx, gz);

    // 20. The rubber band follows the cursor.
    if (rubberBandActive && leftDown) rubberBandEnd = {gx, 0, gz};

    // 21. Release: the band ends.
    if (!leftDown) {
        grabbedHint = nullptr;
        if (rubberBandActive) {
            const math::Vec3& a = rubberBandStart;
            const math::Vec3& b = rubberBandEnd;
            if (toolMode == ToolMode::None || toolMode == ToolMode::DrawWalls) {
                // The mode changes only when the band caught at least one wall; an empty band
                // leaves the tool as it was.
                if (map->SelectWallsInRect(a.x, a.z, b.x, b.z)) toolMode = ToolMode::WallEditing;
            } else if (toolMode == ToolMode::Turrets || toolMode == ToolMode::MagneticTowers) {
                SelectObjectsInRect(a.x, a.z, b.x, b.z);
            }
            // Cleared on release in every mode, even one that selects nothing with the band, so
            // that zooming and the size buttons work again.
            rubberBandActive = false;
        }
    }

    // 22. Press and drag.
    if (leftDown && inMapArea) OnMouseEdit(gx, gz);

    // 23. Right click.
    if (rightClick) OnRightClick();
}
