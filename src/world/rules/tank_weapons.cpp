// The tank control of a tick: the upgrade menu's hand-over, steering, the build mode, each weapon's
// firing pattern with its ammunition, and building turrets and magnetic towers.
#include "world/rules/tank_weapons.h"

#include <algorithm>
#include <cmath>

#include "platform/os/tick.h"
#include "shell/frand.h"
#include "shell/input/input_slot.h"
#include "shell/rand_int.h"
#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/rules/world_effects.h"
#include "world/tuning/tuning.h"

namespace {

constexpr double kModeSwitchCooldown = 100;
constexpr float kBuildCountdown = 100;
constexpr uint32_t kDeadMenuDelayMs = 3000;
constexpr int kPellets = 20;
constexpr int kFlames = 7;  // a fan from -0.3 to +0.3 around the heading
constexpr int kSoundBuildError = 8, kSoundBuildTurret = 9, kSoundShotgun = 11, kSoundNuke = 12;

// The ground direction of heading a.
math::Vec3 Forward(float a) { return {-std::sin(a), 0, -std::cos(a)}; }

// An input value as the tank takes it: a peer's input arrives over the network, and a value that
// is not a number would spread into the tank's position.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void Steer(Tank& tank, const InputSlot& s) {
    const float x = Finite(s.moveX), z = Finite(s.moveZ), h = tank.heading;
    if (s.basic)
        tank.control = {-x * std::cos(h) - z * std::sin(h), 0, x * std::sin(h) - z * std::cos(h)};
    else
        tank.control = {x, Finite(s.moveY), z};
    tank.turn = Finite(s.turn);
}

// The enemy ship or tank the homing missile goes for: within a quarter turn of the heading, the
// best of distance and angle, ships first and a later one only when strictly better.
GameObject* HomingTarget(const World& game, const Tank& tank) {
    float best = 1e9f;
    GameObject* found = nullptr;
    auto consider = [&](GameObject& o) {
        const float error = AimAngleError(&tank, &o, game.map);
        if (!(error < kPi / 4)) return;
        const float score = game.map->DistanceSq(tank.position.x, tank.position.z, o.position.x, o.position.z) +
                            3000 * error;
        if (score < best) {
            best = score;
            found = &o;
        }
    };
    for (Ship* s : game.ships)
        if (s->team != tank.team) consider(*s);
    for (Tank* t : game.tanks)
        if (t->team != tank.team && !t->menuOpen) consider(*t);
    return found;
}

void Fire(World& game, Tank& tank) {
    const WeaponDef& w = tank.weapon;
    tank.reloadTimer = float(w.reload);
    const float s = w.speed, h = tank.heading;
    const math::Vec3 f = Forward(h), drift = 0.5f * tank.velocity;
    const math::Vec3 muzzle = tank.position + 1.9f * f + math::Vec3(0, 1, 0);
    const int colour = tank.colour, id = tank.id;
    switch (w.kind) {
    case Projectile::kCannon:
        game.SpawnProjectile(muzzle, s * f + drift, w.kind, colour, &tank, id, 0);
        break;
    case Projectile::kRocket:
        game.SpawnGuidedProjectile(muzzle, s * f, w.kind, h, colour, &tank, nullptr, id, 0);
        break;
    case Projectile::kShotgun:
        for (int i = 0; i < kPellets; ++i) {
            const float a = h - 0.314f + float(RandInt(6280)) * 0.0001f;
            const float speed = s * (float(RandInt(100)) * 0.005f + 0.75f);
            game.SpawnProjectile(muzzle, speed * Forward(a) + drift, w.kind, colour, &tank, id, 0);
        }
        PlaySoundAt(game, kSoundShotgun, tank.position);
        break;
    case Projectile::kNuke:
        game.SpawnGuidedProjectile(tank.position, s * f, w.kind, h, colour, &tank, nullptr, id, 0);
        PlaySoundAt(game, kSoundNuke, tank.position);
        break;
    case Projectile::kGatling: {
        const float r1 = FRand() * 2 - 1;
        const float r2 = FRand() * 2 - 1;
        game.SpawnProjectile(muzzle + math::Vec3(r1, 0, r2), s * f + drift, w.kind, colour, &tank, id, 0);
        break;
    }
    case Projectile::kFlamethrower: {
        const math::Vec3 nozzle = tank.position + 2.9f * f + math::Vec3(0, 1, 0);
        for (int i = 0; i < kFlames; ++i)
            game.SpawnProjectile(nozzle, s * Forward(h - 0.3f + 0.1f * float(i)) + drift, w.kind, colour, &tank, id,
                                 0);
        break;
    }
    case Projectile::kHoming:
        game.SpawnGuidedProjectile(muzzle, s * f, w.kind, h + kPi, colour, &tank, HomingTarget(game, tank), id, 0);
        break;
    default:  // the ship, turret and base records arm no tank
        break;
    }
}

}  // namespace

int ShotsPerPull(int kind) {
    switch (kind) {
    case Projectile::kShotgun: return kPellets;
    case Projectile::kFlamethrower: return kFlames;
    default: return 1;
    }
}

void ChargeRound(const World& game, Tank& tank) {
    TankController* c = tank.controller;
    const WeaponDef& fallback = DefaultWeapon(game, tank.colour);
    if (!c || tank.weapon.kind == fallback.kind) return;
    if (--c->ammo <= 0) tank.SetWeapon(fallback);
}

float AimAngleError(const Tank* from, const GameObject* target, const GameMap* map) {
    const math::Vec3 d = map->ShortestDeltaXZ(target->position, from->position);
    const float a = std::fabs(std::atan2(d.x, d.z) + kPi - from->heading);
    return a > kPi ? 2 * kPi - a : a;
}

const WeaponDef& DefaultWeapon(const World& game, int colour) {
    int kind = objmodels::ValidColour(colour) ? game.teamDefaultWeapon[size_t(colour)] : 0;
    if (kind < 0 || kind >= kWeaponTableSize) kind = 0;
    return currentTuning.weapons[size_t(kind)];
}

const InputSlot* InputOf(const World& game, const Tank& tank) {
    if (!game.map || tank.id < 0 || tank.id >= kMapColours) return nullptr;
    return game.map->inputBinding[size_t(tank.id)];
}

void World::UpdateTanks(float dt) {
    if (!map) return;
    const uint32_t now = os::TickCount();
    const GameSettings& settings = currentTuning.settings;
    for (size_t i = 0; i < tanks.size(); ++i) {
        Tank& tank = *tanks[i];
        TankController* c = tank.controller;
        const bool human = c && !c->isAi, ai = c && c->isAi;
        const InputSlot* slot = InputOf(*this, tank);

        // A tank in its base is served by its menu: alive, or dead for more than 3 s.
        const int64_t diedAt = int64_t(tank.respawnTick) - int64_t(map->respawnDelay) * 1000;
        if (tank.menuOpen && !tank.menuDismissed && slot && tank.base &&
            (tank.respawnTick == 0 || int64_t(now) - diedAt > kDeadMenuDelayMs)) {
            HandleUpgradeMenu(&tank);
            continue;
        }

        if (IsClient() && &tank == localTank && tank.id >= 0 && tank.id < kMapColours) {
            map->inputBinding[size_t(tank.id)] = output->LocalPlayerInput();
            slot = output->LocalPlayerInput();
        }
        if ((human || &tank == localTank) && slot) Steer(tank, *slot);

        if (human && slot && slot->buttonB && tank.modeSwitchCooldown <= 0) {
            if (tank.GetMode() == 1 && c->magnetResearched)
                tank.SetMode(2);
            else if (tank.GetMode() == 2 && c->turretsResearched)
                tank.SetMode(1);
            tank.modeSwitchCooldown = kModeSwitchCooldown;
        }
        if (tank.modeSwitchCooldown != 0) tank.modeSwitchCooldown -= dt;

        // Other humans' tanks in a network game fire on their own machines.
        const bool fireDown = slot && slot->fire;
        const bool wanted = (!InSession() && human && fireDown) || (InSession() && &tank == localTank && fireDown) ||
                            (ai && c->fire);
        if (wanted && tank.reloadTimer <= 0 && tank.respawnTick == 0) {
            Fire(*this, tank);
            if (!IsClient()) ChargeRound(*this, tank);
            if (c) c->fire = false;
        }

        // A client builds nothing itself: the host builds for every tank and tells it.
        if (IsClient() || !c || c->buildTimer > 0 || !(ai || (slot && slot->buttonA))) continue;
        c->buildTimer = kBuildCountdown;
        const math::Vec3 spot = tank.position + (tank.radius + 1) * Forward(tank.heading);
        if (!IsFreeCircle(spot.x, spot.y, spot.z, tank.radius * 1.5f)) {
            // Only the player who pressed hears it: the host does not for a peer's tank.
            if (human && (!InSession() || &tank == localTank)) output->PlaySoundEffect(kSoundBuildError);
            continue;
        }
        Turret* built = nullptr;
        if (tank.GetMode() == 1 && c->gold >= float(settings.TurretCost)) {
            c->gold -= float(settings.TurretCost);
            built = new Turret(map, tank.colour, tank.team, spot.x, spot.y - 6, spot.z, tank.heading + kPi,
                               TurretKind::Gun, c->armourLevel, c->firepowerLevel, tank.id);
        } else if (tank.GetMode() == 2 && c->gold >= float(settings.MagnetTowerCost)) {
            c->gold -= float(settings.MagnetTowerCost);
            built = new Turret(map, tank.colour, tank.team, spot.x, spot.y - 6, spot.z, 0, TurretKind::MagneticTower,
                               0, 0, tank.id);
            AddMagnetField(built);
        }
        if (!built) continue;
        spatialGrid.Insert(*built);
        turrets.push_back(built);
        for (TankController* each : controllers) each->AddDanger(built);
        PlaySoundAt(*this, kSoundBuildTurret, spot);
        if (IsHost()) TellPeers(TurretAddedEvent(*built), true);
    }
}
