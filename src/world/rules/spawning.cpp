// Spawning projectiles and crates, and the towers' fields.
#include <cmath>

#include "world/round/world.h"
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

// One NaN or infinite component is enough to refuse the whole vector.
bool Finite(const math::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a shot needs before it indexes the weapon table and the model table.
bool ValidShot(const GameMap* map, const math::Vec3& position, const math::Vec3& velocity, int kind, int colour,
               const GameObject* owner) {
    // The null tests come first because both spawners go on to read owner->colour and ask the map
    // for a cell. The range test on `kind` has to pass before it is cast to size_t, where a
    // negative kind would become a huge index.
    return map && owner && kind >= 0 && kind < kTunedWeaponCount && objmodels::ValidColour(colour) &&
           Finite(position) && Finite(velocity);
}

}  // namespace

// Returns null, with nothing added or sent, when ValidShot refuses the shot. An unguided shot gets
// yaw 0, no target and homing off, and its three damages are read from the tuning at this moment.
Projectile* World::SpawnProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind, int colour,
                                  GameObject* owner, int ownerId, int idOverride) {
    if (!ValidShot(map, position, velocity, kind, colour, owner)) return nullptr;
    const WeaponDef& w = currentTuning.weapons[size_t(kind)];
    auto* p = new Projectile(map, kind, owner->colour, 0, position.x, position.y, position.z, velocity.x, velocity.y,
                             velocity.z, w.tankDamage, w.shipDamage, w.buildingDamage, owner, nullptr, false, ownerId);
    // A positive override replaces the id given at construction, and 0, as Fire passes, keeps it.
    // This has to precede the event below, which sends p->id.
    if (idOverride > 0) p->id = idOverride;
    p->gridCell = map->CellIndexAt(position.x, position.z);
    // A client tells the host of its own tank's shots.
    if (InSession() && (IsHost() || owner == localTank)) {
        TellPeers(EventRecord(NetEventCode::ProjectileFired)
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
                      .Release(),
                  true);
    }
    // The list holds the same raw pointer that is returned, so the caller does not own the
    // projectile.
    projectiles.push_back(p);
    return p;
}

// Differs from SpawnProjectile in passing the heading as yaw, a target and homing on. The target
// may be null, as for the rockets and nukes that Fire launches; peers then receive -1 as its id.
Projectile* World::SpawnGuidedProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind,
                                        float heading, int colour, GameObject* owner, GameObject* target, int ownerId,
                                        int idOverride) {
    if (!ValidShot(map, position, velocity, kind, colour, owner) || !std::isfinite(heading)) return nullptr;
    const WeaponDef& w = currentTuning.weapons[size_t(kind)];
    auto* p = new Projectile(map, kind, owner->colour, heading, position.x, position.y, position.z, velocity.x,
                             velocity.y, velocity.z, w.tankDamage, w.shipDamage, w.buildingDamage, owner, target, true,
                             ownerId);
    if (idOverride > 0) p->id = idOverride;
    p->gridCell = map->CellIndexAt(position.x, position.z);
    if (InSession() && (IsHost() || owner == localTank)) {
        TellPeers(EventRecord(NetEventCode::GuidedProjectileFired)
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
                      .Release(),
                  true);
    }
    projectiles.push_back(p);
    return p;
}

// Unlike a projectile, a crate goes into the spatial grid as well as its list. Only the host
// announces it, so a crate spawned on a client stays local.
Crate* World::SpawnCrate(WeaponDef weapon, float x, float y, float z) {
    auto* c = new Crate(map, weapon, x, y, z);
    spatialGrid.Insert(*c);
    crates.push_back(c);
    if (IsHost()) TellPeers(CrateAddedEvent(*c), true);
    return c;
}

void World::AddMagnetField(Turret* tower) {
    if (map && tower) magnetFields.Add(*map, *tower, currentTuning.settings.MagnetFieldStrength);
}

// Uses the strength the settings hold now, not one remembered from AddMagnetField, so both calls
// get the same figure only while MagnetFieldStrength is unchanged between them.
void World::RemoveMagnetField(Turret* tower) {
    if (map && tower) magnetFields.Remove(*map, *tower, currentTuning.settings.MagnetFieldStrength);
}
