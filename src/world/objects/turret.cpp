/*
 * Builds a turret, raises it out of the ground and, for gun turrets, picks an enemy and swings the
 * top toward it. Update only lifts the turret while it is below ground; after that it runs the
 * timers, rescans at intervals and turns. Firing is left to the caller: CanFire gives permission
 * and draws the next spread, and ResetReload starts the wait that Update counts down.
 */
#include "world/objects/turret.h"

#include <algorithm>
#include <cmath>

#include "shell/frand.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/nearest.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/tuning/tuning.h"

// Members initialise in declaration order, so turretAngle must stay declared ahead of aimAngle,
// which copies it.
Turret::Turret(GameMap* map, int colour, int team, float x, float y, float z, float heading, TurretKind turretKind,
               int armourLevel, int firepowerLevel, int owner)
    : GameObject(map, owner),
      turretAngle(WrapAngle(heading)),
      aimAngle(turretAngle),
      turretKind(turretKind),
      armourLevel(std::clamp(armourLevel, 0, objmodels::kMaxArmourLevel)),
      firepowerLevel(std::clamp(firepowerLevel, 0, objmodels::kMaxFirepowerLevel)) {
    using namespace objmodels;
    kind = ObjectKind::Turret;
    this->colour = colour;
    this->team = team;
    const GameSettings& settings = currentTuning.settings;
    range = settings.TurretRange;
    radius = 1.8f;
    // this-> picks the clamped member over the raw parameter of the same name; levels 0, 1 and 2
    // give the whole, half and a third of the weapon's reload.
    fullReload = float(currentTuning.weapons[2].reload) / float(this->firepowerLevel + 1);
    switch (turretKind) {
    case TurretKind::Gun:
        models = {OfColour(kTurretTops + 8 * this->firepowerLevel, colour), Entry(kTurretBottom + this->armourLevel)};
        hp = settings.TurretHpPerLevel * (this->armourLevel + 1);
        threat = 1.0f;
        break;
    case TurretKind::MagneticTower:
        models = {OfColour(kMagnetTops, colour), OfColour(kMagnetBottoms, colour)};
        hp = settings.MagnetTowerHp;
        threat = 0.2f;
        break;
    default:
        // The base goes in slot 0 here, where the other kinds keep their top, and slot 1 stays
        // null.
        models = {Entry(kTurretBottom), nullptr};
        hp = settings.MagnetTowerHp;
        threat = 0.2f;
        break;
    }
    if (map) WrapIntoMap(*map, x, z);
    SetPosition(x, y, z);
}

void Turret::SetPosition(float x, float y, float z) {
    position = {x, y, z};
    boxMin = {x - 4, 0, z - 4};
    boxMax = {x + 4, 0, z + 4};
}

bool Turret::CanFire() {
    if (!target || reload > 0 || std::fabs(aimAngle - turretAngle) > 0.1f) return false;
    // With FRand from 0 to 1 the offset runs from +0.15 to -0.15 radians.
    spread = 0.15f - 0.3f * FRand();
    return true;
}

// Kinds are tried in a fixed order and the first that yields a target wins: a visible gun turret
// near the edge of the range is chosen over a factory close by.
GameObject* Turret::FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                               const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                               const std::list<Ship*>& ships) const {
    float best = float(int64_t(range) * int64_t(range));
    auto enemy = [&](const GameObject& o, float d) { return d > 0 && o.team != team; };
    auto enemyOfKind = [&](TurretKind k) {
        return [&, k](const Turret& o, float d) { return enemy(o, d) && o.turretKind == k; };
    };
    // Turrets, factories and bases count as obstacles in World::IsFree, so seenPast also passes
    // the candidate itself to be ignored; tanks and ships do not, and seen suffices.
    auto seen = [&](const GameObject& o) { return map->IsPathClear(o.position, position, this, nullptr); };
    auto seenPast = [&](const GameObject& o) { return map->IsPathClear(o.position, position, this, &o); };
    GameObject* found = NearestOf(*map, position, tanks, best,
                                  [&](const Tank& o, float d) { return enemy(o, d) && !o.menuOpen; }, seen);
    if (!found) found = NearestOf(*map, position, turrets, best, enemyOfKind(TurretKind::Gun), seenPast);
    if (!found) found = NearestOf(*map, position, ships, best, enemy, seen);
    if (!found) found = NearestOf(*map, position, factories, best, enemy, seenPast);
    if (!found) found = NearestOf(*map, position, bases, best, enemy, seenPast);
    if (!found) found = NearestOf(*map, position, turrets, best, enemyOfKind(TurretKind::MagneticTower), seenPast);
    return found;
}

void Turret::Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                    const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                    const std::list<Ship*>& ships) {
    if (position.y < 0) {
        SetPosition(position.x, position.y + kRiseSpeed * dt, position.z);
        return;
    }
    if (position.y > 0) SetPosition(position.x, 0, position.z);
    if (hitTimer > 0) hitTimer -= dt;
    if (turretKind == TurretKind::MagneticTower) turretAngle = WrapAngle(turretAngle + 0.003f * dt);
    if (turretKind != TurretKind::Gun) return;
    if (reload > 0) reload -= dt;
    // With a fullReload of 1000, the gun neither scans nor turns until reload has fallen to 800.
    if (reload > 0.8f * fullReload) return;
    turretAngle = WrapAngle(turretAngle);
    if (rescanTimer > 0) rescanTimer -= dt;
    // Between scans the pointer is kept; World::ForgetObject clears it when the target is about to
    // be deleted.
    if (rescanTimer <= 0) {
        rescanTimer = kRescanPeriod;
        target = FindTarget(tanks, turrets, bases, factories, ships);
    }
    if (!target) return;
    const math::Vec3 delta = map->ShortestDeltaXZ(target->position, position);
    // The top faces (sin a, cos a), so x comes before z: a target straight along +x gives pi/2
    // before the spread.
    aimAngle = WrapAngle(std::atan2(delta.x, delta.z) + spread);
    TurnToward(turretAngle, aimAngle, 0.01f, 0.003f * dt);
}

void Turret::Render(float dx, float dy, float dz) {
    const math::Mat4 t = math::Translation(position + math::Vec3(dx, dy, dz));
    DrawObjectModel(models[1], t, untextured);
    DrawObjectModel(models[0], math::RotationY(turretAngle) * t, untextured);
}
