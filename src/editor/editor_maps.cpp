// New maps, opening a map for editing with its objects, and Save As, which copies the objects
// into the map's placement records and arms the compile-and-save job.
#include <algorithm>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "world/ai/tank_controller.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/object_models.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning_file.h"

// The objects are deleted before the map is replaced because they were constructed with a pointer
// to it.
void EditorController::NewMap() {
    DeleteAllObjects();
    ClearCorners();
    map = std::make_unique<GameMap>(mapGraphics, nullptr);
    if (device) SetupSceneLight(*device);
    LoadObjectsFromMap();
    Camera& camera = globalState.camera;
    camera.SetPosition(0, map->gameViewHeight, 0);
    SetupLitPass();
    // The pick at pixel (0, 0) finds the ground under the view's top left corner, so the camera is
    // placed first. The bounds mirror that point about the origin, with z cut to nine tenths: x =
    // -100 and z = 80 give -100, -72, 100, 72. If the pick fails, both stay 0 and the bounds are
    // empty.
    float x = 0, z = 0;
    PickGround(0, 0, x, z);
    map->SetBounds(x, -0.9f * z, -x, 0.9f * z);
}

// The old map is given up before the new one is known to load, so a failure leaves map null, both
// buttons released and an error box on screen. Only the map and its tuning are read here;
// LoadObjectsFromMap turns the placement records into objects.
void EditorController::OpenMap(const std::string& path) {
    DeleteAllObjects();
    ClearCorners();
    std::string why;
    map = GameMap::GameMapForEditing(mapGraphics, path, nullptr, &why);
    buttons[kWrapAroundMap].pressed = map && map->wrapAround;
    buttons[kScrollingMap].pressed = map && map->scrolling;
    if (map) {
        // Tuning has to be in place before LoadObjectsFromMap runs, since factories take their hit
        // points and build time from it and DefaultWeapon looks up the starting tanks' weapons in
        // it.
        const TuningFile tuning = LoadTuningFile(map->options.settingsFileName);
        currentTuning = tuning.tuning;
        defaultWeapon = tuning.defaultWeapons;
    } else {
        os::MessageBox("Tarvok", CannotLoadMapMessage(path, why), os::MessageIcon::Error);
    }
    if (device) SetupSceneLight(*device);
}

// Existing objects are dropped first, so calling this again rebuilds the lists instead of doubling
// them. The records' colours index the team table directly and must be valid map colours.
void EditorController::LoadObjectsFromMap() {
    if (!map) return;
    DeleteAllObjects();
    for (MapHint& hint : map->hints) hint.visible = 1;
    GameMap* m = map.get();
    for (const VolcanoPlacement& p : m->volcanoPlacements)
        volcanoes.push_back(new Volcano(m, objmodels::Entry(objmodels::kVolcano), p.yaw, p.x, p.y, p.z));
    for (const TurretPlacement& p : m->turretPlacements)
        turrets.push_back(new Turret(m, p.colour, m->team[size_t(p.colour)], p.x, p.y, p.z, p.heading,
                                     p.magnetic ? TurretKind::MagneticTower : TurretKind::Gun, 0, 0, 0));
    const GameSettings& tuning = currentTuning.settings;
    for (const FactoryPlacement& p : m->factoryPlacements) {
        const auto models = Factory::TableModels(p.colour);
        factories.push_back(new Factory(models[0], models[1], p.x, p.y, p.z, p.yaw, m->team[size_t(p.colour)], p.colour,
                                        m, tuning.FactoryHp, tuning.FactoryBuildTime, 0));
    }
    for (const BasePlacement& p : m->basePlacements)
        bases.push_back(new Base(Base::TableModels(p.colour), p.x, p.y, p.z, p.colour, p.colour, m, 0, 0, 0));
    // The tank starts grouped by colour, each with a computer player's controller of the map's
    // player kind for its colour, armed with the colour's default weapon and given the map's
    // starting gold.
    for (int colour = 0; colour < kMapColours; ++colour) {
        // Scanning all starts once per colour does the grouping: start colours 1, 0, 1 give tanks
        // from slots 1, 0, 2. CopyObjectsToMap writes slots in tankStarts order, so a save keeps
        // this grouped order.
        for (int k = 0; k < m->startPositionCount; ++k) {
            if (m->startColour[size_t(k)] != colour) continue;
            const StartPosition& s = m->startPositions[size_t(k)];
            auto* tank = new Tank(m, s.x, Tank::kRideHeight, s.z, colour, m->team[size_t(colour)], s.heading);
            tankStarts.push_back(tank);
            auto controller = std::make_unique<TankController>(tank, true, m);
            controller->personality = m->aiKind[size_t(colour)];
            controller->SetWeapon(DefaultWeapon(colour));
            controller->gold = float(m->options.startingGold);
            // The tank gets a plain pointer while tankStartControllers owns the controller, so the
            // controller must stay in that list as long as the tank may use it.
            tank->controller = controller.get();
            tankStartControllers.push_back(std::move(controller));
        }
    }
    globalState.camera.SetPosition(0, m->gameViewHeight, 0);
    RestartFrameClock();
}

// The reverse of LoadObjectsFromMap: each record list is emptied and refilled from the live
// objects, so deleted objects vanish from the map too. The map must not be null.
void EditorController::CopyObjectsToMap() {
    GameMap& m = *map;
    m.turretPlacements.clear();
    for (const Turret* t : turrets)
        m.turretPlacements.push_back({t->position.x, t->position.y, t->position.z, t->turretAngle, t->colour,
                                      t->turretKind == TurretKind::MagneticTower ? 1 : 0});
    m.volcanoPlacements.clear();
    for (const Volcano* v : volcanoes) m.volcanoPlacements.push_back({v->position.x, v->position.y, v->position.z, v->yaw});
    m.factoryPlacements.clear();
    for (const Factory* f : factories)
        m.factoryPlacements.push_back({f->position.x, f->position.y, f->position.z, f->yaw, f->colour});
    m.basePlacements.clear();
    for (const Base* b : bases) m.basePlacements.push_back({b->position.x, b->position.y, b->position.z, b->team});
    // Starts beyond kMaxStartPositions are left out of the map. Colour -1 marks the unused slots,
    // which the loader's colour match then skips.
    m.startPositionCount = int(std::min(tankStarts.size(), size_t(kMaxStartPositions)));
    m.startColour.fill(-1);
    for (int j = 0; j < m.startPositionCount; ++j) {
        const Tank* t = tankStarts[size_t(j)];
        // The middle value is the heading, not a height. No height is kept, and loading puts the
        // tank at Tank::kRideHeight.
        m.startPositions[size_t(j)] = {t->position.x, t->heading, t->position.z};
        m.startColour[size_t(j)] = t->colour;
    }
}

void EditorController::SaveMapAs() {
    if (!map || Saving()) return;
    // The records are refreshed before a path is asked for, so they match the objects even when
    // the user cancels. Cancelling leaves the title, savePath and saveState as they were.
    CopyObjectsToMap();
    if (!app) return;
    const std::optional<std::string> path = app->ChooseMapPath(true);
    if (!path) return;
    app->SetTitleFromPath(*path);
    saveState = SaveState::Armed;
    savePath = *path;
}
