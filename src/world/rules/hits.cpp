// The end of a projectile's flight: what it strikes, the damage by kind of object, the blasts of
// rockets and nukes, the effects, kill rewards and, in network games, captures.
#include <cmath>
#include <iterator>

#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/rules/tank_weapons.h"
#include "world/rules/world_effects.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kHitTime = 400;
constexpr uint32_t kRespawnGraceMs = 1000;
constexpr int kBaseWarningHp = 300;
constexpr float kRocketBlast = 200, kNukeBlast = 1000;
constexpr float kCaptureDepth = 20;  // a captured building rises from this far below
constexpr int kSoundHitTank = 2, kSoundBaseWarning = 27;

// A tank that came back less than a second ago, or still waits in its base, takes no damage.
bool Respawning(const Tank& t, uint32_t now) {
    // A zero respawnTick means the tank is not coming back at all. The subtraction is signed, so a
    // tick still in the future gives a negative number and counts as protected. With respawnTick
    // 5000, a now of 3000 gives -2000 and 6000 gives 1000, both protected; at 6001 the tank can be
    // hurt again.
    return t.respawnTick != 0 && int64_t(now) - int64_t(t.respawnTick) <= int64_t(kRespawnGraceMs);
}

// Sparks show where these weapons hit.
bool Sparks(int weaponKind) {
    switch (weaponKind) {
    case Projectile::kCannon:
    case Projectile::kShipGun:
    case Projectile::kTurretGun:
    case Projectile::kShotgun:
    case Projectile::kGatling: return true;
    default: return false;
    }
}

// Integer hit points after a blast's share of the damage, truncated toward zero.
int Blasted(int hp, int damage, float share) { return int(float(hp) - float(damage) * share); }

// Carries the points left, not the damage done, so an event lost on this unguaranteed path is made
// good by the next one for the same object.
void HitPointsEvent(World& game, int id, int hp) {
    if (game.IsHost()) game.TellPeers(EventRecord(NetEventCode::HitPoints).Int(id).Int(hp).Release(), false);
}

}  // namespace

// Returns true once the flight is over, by a hit, the map's edge, a height below 0 or IsExpired,
// and Detonate has then already run; false leaves the projectile flying. The struck object's
// direct damage comes first and Detonate's blast second, which is why the struck object is handed
// on to it.
bool World::CollideProjectile(Projectile& p) {
    float x = p.position.x, z = p.position.z;
    const float S = map->MapSize();
    bool over = false;
    if (map->wrapAround) {
        // One shift by the map's size brings the projectile back as long as it is less than a
        // whole map outside: with S = 1000, x = 510 becomes -490.
        if (x < -S / 2) x += S;
        if (z < -S / 2) z += S;
        if (x > S / 2) x -= S;
        if (z > S / 2) z -= S;
        p.SetPosition(x, p.position.y, z);
        // The scan looks around the cell it is in now, across the seam.
        p.gridCell = map->CellIndexAt(x, z);
    } else {
        over = x < map->MinX() || z < map->MinZ() || x > map->MaxX() || z > map->MaxZ();
    }
    // IsExpired looks up walls through p.gridCell, so the wrapped branch has to refresh that cell
    // before this test.
    over = over || p.position.y < 0 || p.IsExpired();

    GameObject* struck = nullptr;
    if (!over) {
        // A hit in a later cell replaces one from an earlier cell, so the last cell with a hit
        // decides: the cells are searched from the last, and the search ends at the first hit.
        const auto cells = SpatialGrid::CellsAround(*map, p.gridCell);
        for (auto c = cells.rbegin(); c != cells.rend() && !struck; ++c) {
            for (GameObject* o : spatialGrid[*c]) {
                // Despite its name, HitsTank serves every kind of object here. Minerals let shots
                // through, while a teammate stops them: the team is compared only after the
                // search, so a friendly hit ends the flight without direct damage.
                if (o->kind != ObjectKind::Mineral && p.HitsTank(*o)) {
                    struck = o;
                    break;
                }
            }
        }
        if (!struck) return false;
    }

    bool sparks = false;
    if (struck && struck->team != p.team) {
        switch (struck->kind) {
        case ObjectKind::Tank: {
            auto& t = static_cast<Tank&>(*struck);
            if (!Respawning(t, os::TickCount()) && t.hp > 0) {
                t.hp -= float(p.tankDamage);
                sparks = OnTankHit(p, t);
            }
            break;
        }
        case ObjectKind::Turret: {
            auto& t = static_cast<Turret&>(*struck);
            // Hit points are whole numbers here, so below 1 means destroyed. Such a turret can
            // still be in the grid and stop a shot, but it is not damaged or credited to a killer
            // again. Ships, factories and bases follow the same rule.
            if (t.hp >= 1) {
                t.hp -= p.buildingDamage;
                sparks = true;
                OnTurretHit(p, t);
            }
            break;
        }
        case ObjectKind::Ship: {
            auto& s = static_cast<Ship&>(*struck);
            if (s.hp >= 1) {
                s.hp -= p.shipDamage;
                if (s.hp < 1) s.killer = p.owner;
                // A ship sparks only if it survives, and only for a cannon shell, a narrower rule
                // than that of the other targets.
                sparks = s.hp > 0 && p.weaponKind == Projectile::kCannon;
            }
            break;
        }
        case ObjectKind::Factory: {
            auto& f = static_cast<Factory&>(*struck);
            if (f.hp >= 1) {
                f.hp -= p.buildingDamage;
                sparks = true;
                OnFactoryHit(p, f);
            }
            break;
        }
        case ObjectKind::Base: {
            auto& b = static_cast<Base&>(*struck);
            if (b.hp >= 1) {
                const int old = b.hp;
                b.hp -= p.buildingDamage;
                // The warning sounds only on the hit that crosses the limit: 320 to 280 plays it,
                // a further hit from 280 does not.
                if (b.hp < kBaseWarningHp && old >= kBaseWarningHp && localTank && localTank->colour == b.colour)
                    output->PlaySoundEffect(kSoundBaseWarning);
                OnBaseHit(p, b);
                sparks = true;
            }
            break;
        }
        default:
            break;
        }
    }

    Detonate(p, struck);
    if (sparks && Sparks(p.weaponKind)) AddExplosion(*this, p.position, 10, 0);
    // The byte sent is the flag before the weapon filter above: it is 1 for a rocket that damages
    // a turret, although Sparks refuses rockets.
    if (IsHost())
        TellPeers(EventRecord(NetEventCode::ProjectileDetonated).Int(p.id).Bytes({uint8_t(sparks)}).Release(), true);
    return true;
}

void World::Detonate(Projectile& p, GameObject* struck) {
    // A client shows the effects; the host has done the damage and tells it.
    const bool damage = !IsClient();
    switch (p.weaponKind) {
    case Projectile::kBaseMissile:
        AddExplosion(*this, p.position, 15, 1);
        PlaySoundAt(*this, kSoundHitTank, p.position);
        break;
    case Projectile::kRocket:
        AddExplosion(*this, p.position, 280, 2);
        PlaySoundAt(*this, kSoundHitTank, p.position);
        // A rocket needs something struck to do blast damage; one that ends at a wall, at the edge
        // or by age only shows its explosion. The struck object is left out because its direct hit
        // is already counted.
        if (struck && damage) AreaDamage(p, struck, kRocketBlast);
        break;
    case Projectile::kNuke: {
        AddExplosion(*this, p.position, 100, 4);
        AddExplosion(*this, p.position, 300, 5);
        // Nothing is excluded from a nuke's blast, so it goes off even without a hit, and an enemy
        // it struck takes the blast on top of the direct damage if it still stands.
        if (damage) AreaDamage(p, nullptr, kNukeBlast);
        float sx, sy;
        if (WorldToScreen(sx, sy, p.position.x, p.position.z)) globalState.camera.StartShake();
        break;
    }
    default:
        break;
    }
}

// `blast` is a squared distance, as is `inner`. A rocket's 200 reaches about 14 units, with full
// damage inside 50, about 7 units; a nuke's 1000 reaches about 32. Between the two limits the
// share falls linearly in the squared distance: for a rocket at d = 125 it is 1 - 75 / 150 = 0.5,
// so 100 damage takes 50 hit points.
void World::AreaDamage(Projectile& p, GameObject* excluded, float blast) {
    const bool nuke = p.weaponKind == Projectile::kNuke;
    const float inner = blast / 4;
    const math::Vec3 at = p.position;
    // The share of the full damage at squared distance d; below 0 the object is out of reach.
    auto share = [&](const GameObject& o) {
        const float d = o.DistanceSq(at.x, at.y, at.z);
        if (!(d < blast)) return -1.0f;
        return d < inner ? 1.0f : 1 - (d - inner) / (blast - inner);
    };
    // A hit never hurts the projectile's own team, but a nuke's blast does. An object already
    // destroyed is passed over: it has been paid for, and a building has been captured once.
    auto target = [&](const GameObject& o) { return &o != excluded && (nuke || o.team != p.team); };
    // Only what stood before the blast is in it: captures append buildings that rise from below.
    auto walk = [](auto& list, auto each) {
        auto it = list.begin();
        for (size_t n = list.size(); n > 0; --n) each(**it++);
    };

    walk(turrets, [&](Turret& t) {
        const float f = share(t);
        if (!target(t) || t.hp < 1 || f < 0) return;
        // Truncation can finish a building off: 10 hit points less 9.5 leave 0.5, which becomes 0,
        // and OnTurretHit then records the killer.
        t.hp = Blasted(t.hp, p.buildingDamage, f);
        OnTurretHit(p, t);
    });
    walk(bases, [&](Base& b) {
        const float f = share(b);
        if (!target(b) || b.hp < 1 || f < 0) return;
        const int old = b.hp;
        b.hp = Blasted(b.hp, p.buildingDamage, f);
        if (b.hp < kBaseWarningHp && old >= kBaseWarningHp && localTank && localTank->colour == b.colour)
            output->PlaySoundEffect(kSoundBaseWarning);
        OnBaseHit(p, b);
    });
    // Goes by index because OnFactoryHit can append to `factories` during the loop, which may
    // invalidate an iterator. The count is read once, so a factory captured by this blast is not
    // hit by it.
    for (size_t i = 0, n = factories.size(); i < n; ++i) {
        Factory& f = *factories[i];
        const float s = share(f);
        if (!target(f) || f.hp < 1 || s < 0) continue;
        f.hp = Blasted(f.hp, p.buildingDamage, s);
        OnFactoryHit(p, f);
    }
    walk(ships, [&](Ship& s) {
        const float f = share(s);
        if (!target(s) || s.hp < 1 || f < 0) return;
        s.hp = Blasted(s.hp, p.shipDamage, f);
        if (s.hp < 1) s.killer = p.owner;
    });
    // Crates skip the target test: any crate in reach blows up, whatever its team. ExplodeCrate
    // and the grid's removal both need the live object, so the delete comes last.
    for (auto it = crates.begin(); it != crates.end();) {
        Crate* c = *it;
        if (share(*c) < 0) {
            ++it;
            continue;
        }
        ExplodeCrate(*c, true);
        spatialGrid.Remove(*c);
        it = crates.erase(it);
        delete c;
    }
    const uint32_t now = os::TickCount();
    for (size_t i = 0; i < tanks.size(); ++i) {
        Tank& t = *tanks[i];
        const float f = share(t);
        // An open upgrade menu shields a tank from blasts, though a direct hit in
        // CollideProjectile does not look at it. Tank hit points are fractional, so the share is
        // subtracted without truncation.
        if (!target(t) || t.menuOpen || Respawning(t, now) || !(t.hp > 0) || f < 0) continue;
        t.hp -= float(p.tankDamage) * f;
        OnTankHit(p, t);
    }
}

// Expects the damage to be already subtracted and the tank to have been alive before it; both
// callers check that, so one death is scored once. Returns whether to show sparks, which a killing
// hit never does.
bool World::OnTankHit(Projectile& p, Tank& t) {
    if (t.controller && !t.controller->isAi)
        if (const InputSlot* slot = InputOf(*this, t)) output->Rumble(*slot);
    bool sparks = false;
    if (t.hp > 0) {
        sparks = Sparks(p.weaponKind);
    } else if (InSession()) {
        AddScore(p.owner, float(globalState.tankKillReward), t.position.x, t.position.z);
        AddScore(t.id, -float(globalState.tankDeathPenalty), t.position.x, t.position.z);
    }
    // Recorded offline too, outside the scoring branch; RespawnTank later sends it to the peers.
    if (t.hp <= 0) t.killer = p.owner;
    HitPointsEvent(*this, t.id, int(t.hp));
    return sparks;
}

// Runs after the damage is subtracted. A surviving turret has its hit points sent to the peers,
// while a destroyed one only gets its killer noted.
void World::OnTurretHit(Projectile& p, Turret& t) {
    t.hitTimer = kHitTime;
    if (t.hp > 0)
        HitPointsEvent(*this, t.id, t.hp);
    else
        t.killer = p.owner;
}

// Runs after the damage is subtracted. In a session a destroyed factory is not changed over but
// joined by a new one for the shooter's team at the same place. The old one stays in the lists
// here with no hit points left, which keeps later hits from capturing it twice.
void World::OnFactoryHit(Projectile& p, Factory& f) {
    f.hitTimer = kHitTime;
    if (f.hp > 0) {
        HitPointsEvent(*this, f.id, f.hp);
        return;
    }
    f.killer = p.owner;
    if (!InSession()) return;  // offline the world step removes it
    const GameSettings& s = currentTuning.settings;
    AddScore(f.killer, float(globalState.factoryCaptureReward), f.position.x, f.position.z);
    const auto models = Factory::TableModels(p.colour);
    auto* captured = new Factory(models[0], models[1], f.position.x, f.position.y - kCaptureDepth, f.position.z, f.yaw,
                                 p.team, p.colour, map, s.FactoryHp, s.FactoryBuildTime, p.owner);
    spatialGrid.Insert(*captured);
    factories.push_back(captured);
    if (IsHost()) {
        // Names both the destroyed factory and its successor by id, and is guaranteed, unlike the
        // hit point events.
        TellPeers(EventRecord(NetEventCode::FactoryCaptured)
                      .Int(f.killer)
                      .Int(captured->id)
                      .Int(captured->owner)
                      .Int(f.id)
                      .Release(),
                  true);
    }
}

// Works like OnFactoryHit, except that the reward is also taken from the old owner, and every
// controller is given the new base as a danger.
void World::OnBaseHit(Projectile& p, Base& b) {
    b.hitTimer = kHitTime;
    Base* captured = nullptr;
    if (b.hp <= 0 && InSession()) {
        const GameSettings& s = currentTuning.settings;
        const float reward = float(globalState.baseCaptureReward);
        AddScore(p.owner, reward, b.position.x, b.position.z);
        AddScore(b.owner, -reward, b.position.x, b.position.z);
        captured = new Base(Base::TableModels(p.colour), b.position.x, b.position.y - kCaptureDepth, b.position.z,
                            p.team, p.colour, map, s.BaseHp, s.BaseRange, p.owner);
        spatialGrid.Insert(*captured);
        for (TankController* c : controllers) c->AddDanger(captured);
        bases.push_back(captured);
    }
    if (!IsHost()) return;
    if (b.hp > 0) {
        TellPeers(EventRecord(NetEventCode::HitPoints).Int(b.id).Int(b.hp).Release(), false);
    } else {
        // Sent for any destroyed base; -1 stands for the new base's id and owner when none was
        // raised.
        TellPeers(EventRecord(NetEventCode::BaseCaptured)
                      .Int(b.id)
                      .Int(p.owner)
                      .Int(captured ? captured->id : -1)
                      .Int(captured ? captured->owner : -1)
                      .Release(),
                  true);
    }
}

// Clears references and announces the removal, but leaves the crate in the grid and in `crates`
// and does not delete it. The callers do that, since each is in the middle of walking one of those
// lists. `blast` is false for a pick-up, which makes no explosion.
void World::ExplodeCrate(Crate& c, bool blast) {
    ForgetObject(&c);
    if (blast) AddExplosion(*this, c.position, 40, 1);
    if (IsHost())
        TellPeers(EventRecord(NetEventCode::CrateRemoved).Int(c.id).Bytes({uint8_t(blast)}).Release(), true);
}
