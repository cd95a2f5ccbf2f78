// The end of a tank's and a ship's move in a world step: walls, the enemy towers' fields, contacts
// with the objects around, and pick-ups: a tank takes a crate's weapon, a ship collects gold.
#include <algorithm>

#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/crate.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/volcano.h"
#include "world/rules/world_effects.h"

namespace {

constexpr double kShipLeavesFactoryAge = 400;

}  // namespace

void World::MoveTank(Tank& tank, float dt) {
    tank.CollideWithMap();
    tank.velocity -= dt * magnetFields.At(*map, tank.team, tank.position.x, tank.position.z);

    // A client's picture of the other tanks is only dead-reckoned: there only its own tank takes
    // crates, and the host tells it of the others' pick-ups.
    const bool takesCrates = !IsClient() || &tank == localTank;
    for (int c : SpatialGrid::CellsAround(*map, tank.gridCell)) {
        SpatialGrid::Cell& cell = spatialGrid[c];
        for (auto it = cell.begin(); it != cell.end();) {
            GameObject* o = *it;
            if (o->kind == ObjectKind::Crate && takesCrates && o->HitTestWrapped(tank.position.x, tank.position.y, tank.position.z)) {
                auto* crate = static_cast<Crate*>(o);
                if (tank.controller)
                    tank.controller->SetWeapon(crate->weapon);
                else
                    tank.SetWeapon(crate->weapon);
                ExplodeCrate(*crate, false);
                it = cell.erase(it);
                crate->listed = false;
                EraseFrom(crates, crate);
                delete crate;
                continue;
            }
            if (o != &tank && o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base) tank.CollideWithObjects(*o);
            ++it;
        }
    }

    float x = tank.position.x, z = tank.position.z;
    if (map->wrapAround) {
        const float S = map->MapSize();
        if (x < -S / 2) x += S;
        if (z < -S / 2) z += S;
        if (x > S / 2) x -= S;
        if (z > S / 2) z -= S;
    } else {
        x = std::min(std::max(x, map->MinX() + Tank::kRadius), map->MaxX() - Tank::kRadius);
        z = std::min(std::max(z, map->MinZ() + Tank::kRadius), map->MaxZ() - Tank::kRadius);
    }
    tank.SetPosition(x, tank.position.y, z);
}

void World::MoveShip(Ship& ship, float dt) {
    ship.PushOutOfWalls();
    // The ship moves against its velocity, so adding the field pushes it away from the towers.
    ship.velocity += dt * magnetFields.At(*map, ship.team, ship.position.x, ship.position.z);

    for (int c : SpatialGrid::CellsAround(*map, ship.gridCell)) {
        SpatialGrid::Cell& cell = spatialGrid[c];
        for (auto it = cell.begin(); it != cell.end();) {
            GameObject* o = *it;
            if (o->kind == ObjectKind::Mineral) {
                auto* nugget = static_cast<Mineral*>(o);
                if (nugget->atRest && ship.ProbesHit(*nugget)) {
                    AddGold(ship.owner, 1);
                    if (nugget->source) --nugget->source->goldCount;
                    if (IsHost())
                        TellPeers(EventRecord(NetEventCode::MineralRemoved).Bytes({1}).Int(nugget->id).Release(), true);
                    ForgetObject(nugget);
                    EraseFrom(minerals, nugget);
                    it = cell.erase(it);
                    ship.target = nullptr;
                    ship.cooldown = 0;
                    delete nugget;
                    continue;
                }
            } else if (o->kind == ObjectKind::Factory) {
                // A new ship leaves the factory that built it.
                if (ship.age > kShipLeavesFactoryAge) ship.PushOutOfObject(*o);
            } else if (o != &ship && o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base) {
                ship.PushOutOfObject(*o);
            }
            ++it;
        }
    }
}
