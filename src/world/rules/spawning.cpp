// Spawning projectiles and crates, the snapshot of the world for one player, and the towers' fields.
#include <cmath>

#include "net/net_player.h"
#include "net/net_session.h"
#include "game/game.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/rules/world_effects.h"
#include "world/tuning/tuning.h"

namespace {

bool Finite(const math::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a shot needs before it indexes the weapon table and the model table.
bool ValidShot(const GameMap* map, const math::Vec3& position, const math::Vec3& velocity, int kind, int colour,
               const GameObject* owner) {
    return map && owner && kind >= 0 && kind < kTunedWeaponCount && objmodels::ValidColour(colour) &&
           Finite(position) && Finite(velocity);
}

}  // namespace

Projectile* Game::SpawnProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind, int colour,
                                  GameObject* owner, int ownerId, int idOverride) {
    if (!ValidShot(map, position, velocity, kind, colour, owner)) return nullptr;
    const WeaponDef& w = currentTuning.weapons[size_t(kind)];
    auto* p = new Projectile(map, kind, owner->colour, 0, position.x, position.y, position.z, velocity.x, velocity.y,
                             velocity.z, w.tankDamage, w.shipDamage, w.buildingDamage, owner, nullptr, false, ownerId);
    if (idOverride > 0) p->id = idOverride;
    p->gridCell = map->CellIndexAt(position.x, position.z);
    // A client tells the host of its own tank's shots.
    if (session && (session->isHost || owner == localTank)) {
        session->eventsToAll.push_back(EventRecord(event::kProjectileFired)
                                           .Float(position.x)
                                           .Float(position.y)
                                           .Float(position.z)
                                           .Float(velocity.x)
                                           .Float(velocity.y)
                                           .Float(velocity.z)
                                           .Int(p->id)
                                           .Int(kind)
                                           .Int(colour)
                                           .Int(ownerId)
                                           .Release());
    }
    projectiles.push_back(p);
    return p;
}

Projectile* Game::SpawnGuidedProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind,
                                        float heading, int colour, GameObject* owner, GameObject* target, int ownerId,
                                        int idOverride) {
    if (!ValidShot(map, position, velocity, kind, colour, owner) || !std::isfinite(heading)) return nullptr;
    const WeaponDef& w = currentTuning.weapons[size_t(kind)];
    auto* p = new Projectile(map, kind, owner->colour, heading, position.x, position.y, position.z, velocity.x,
                             velocity.y, velocity.z, w.tankDamage, w.shipDamage, w.buildingDamage, owner, target, true,
                             ownerId);
    if (idOverride > 0) p->id = idOverride;
    p->gridCell = map->CellIndexAt(position.x, position.z);
    if (session && (session->isHost || owner == localTank)) {
        session->eventsToAll.push_back(EventRecord(event::kGuidedProjectileFired)
                                           .Float(position.x)
                                           .Float(position.y)
                                           .Float(position.z)
                                           .Float(velocity.x)
                                           .Float(velocity.y)
                                           .Float(velocity.z)
                                           .Float(heading)
                                           .Int(p->id)
                                           .Int(target ? target->id : -1)
                                           .Int(kind)
                                           .Int(colour)
                                           .Int(ownerId)
                                           .Release());
    }
    projectiles.push_back(p);
    return p;
}

Crate* Game::SpawnCrate(WeaponDef weapon, float x, float y, float z) {
    auto* c = new Crate(map, weapon, x, y, z);
    spatialGrid.Insert(*c);
    crates.push_back(c);
    if (auto* queue = HostQueue(*this, true)) queue->push_back(CrateAddedEvent(*c));
    return c;
}

void Game::SendSnapshot(NetPlayer* player) {
    if (!player) return;
    std::vector<NetEvent*>& out = player->outbox;
    for (const Tank* t : tanks) {
        out.push_back(EventRecord(event::kTankAdded)
                          .Int(t->id)
                          .Int(t->colour)
                          .Float(t->position.x)
                          .Float(t->position.z)
                          .Float(t->heading)
                          .Bytes({uint8_t(t->weapon.kind), uint8_t(t->GetMode()), uint8_t(t->menuOpen),
                                  uint8_t(t->menuDismissed)})
                          .Release());
    }
    for (const Turret* t : turrets) out.push_back(TurretAddedEvent(*t));
    for (const Base* b : bases) {
        out.push_back(EventRecord(event::kBaseAdded)
                          .Float(b->position.x)
                          .Float(b->position.z)
                          .Float(b->turretAngle)
                          .Int(b->id)
                          .Int(b->owner)
                          .Int(b->colour)
                          .Release());
    }
    for (const Factory* f : factories) {
        out.push_back(EventRecord(event::kFactoryAdded)
                          .Float(f->position.x)
                          .Float(f->position.z)
                          .Float(f->yaw)
                          .Int(f->id)
                          .Int(f->colour)
                          .Int(f->owner)
                          .Release());
    }
    for (const Mineral* m : minerals) out.push_back(MineralAddedEvent(*m, false));
    for (const Ship* s : ships) out.push_back(ShipAddedEvent(*s, -1));
    // The crates too, or a player who joins during a round would never see those already out.
    for (const Crate* c : crates) out.push_back(CrateAddedEvent(*c));
}

void Game::AddMagnetField(Turret* tower) {
    if (map && tower) magnetFields.Add(*map, *tower, currentTuning.settings.MagnetFieldStrength);
}

void Game::RemoveMagnetField(Turret* tower) {
    if (map && tower) magnetFields.Remove(*map, *tower, currentTuning.settings.MagnetFieldStrength);
}
