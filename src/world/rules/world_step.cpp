// The authoritative world step, offline and on the host: every object moves, crates, gold and
// ships appear, the buildings and ships fire, projectiles end, the destroyed are removed, and a
// team without a base is out of an offline game.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/os/tick.h"
#include "shell/frand.h"
#include "shell/global_state.h"
#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/mineral.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/rules/projectile.h"
#include "world/rules/world_effects.h"
#include "world/tuning/tuning.h"

namespace {

constexpr int kSoundExplosion = 0, kSoundHitTank = 2, kSoundFactory = 13;
constexpr float kSmokePeriod = 50;
constexpr float kCrateRadius = 2;
constexpr int kCrateSearchTries = 100;  // a crowded map tries again in the next step
constexpr float kShipSmokeCountdown = 100;
constexpr size_t kMaxShipsPerColour = 100;

// The record is filled from the nugget at once, so its id, position and flight must be set before
// this call.
void NuggetEvent(World& game, const Mineral& m, bool thrown) {
    if (game.IsHost()) game.TellPeers(MineralAddedEvent(m, thrown), true);
}

// Reads the nugget's id, so it has to run before the nugget is deleted.
void NuggetRemovedEvent(World& game, const Mineral& m) {
    if (game.IsHost())
        game.TellPeers(EventRecord(NetEventCode::MineralRemoved).Bytes({0}).Int(m.id).Release(), true);
}

// A nugget lying at (x, y, z), dropped by a destroyed building.
void DropNugget(World& game, float x, float y, float z) {
    // The nugget joins only the world's list here. CollectGold searches the spatial grid, which a
    // nugget enters in UpdateNuggets once its `landed` flag is set.
    auto* m = new Mineral(Mineral::AtRest{}, game.map, objmodels::Entry(objmodels::kMineral), x, y, z);
    NuggetEvent(game, *m, false);
    game.minerals.push_back(m);
}

// Bursts on the whole-number points of the ground rectangle around (cx, cz).
void RubbleBursts(World& game, float cx, float cz, float halfX, float halfZ) {
    // Truncation goes toward zero. Around 10 with a half width of 6 the loop covers 4 to 15,
    // twelve points; around 10.5 it starts at 4 and ends at 16, thirteen points. A negative edge
    // such as -4.5 starts at -4, inside the rectangle.
    for (float z = std::trunc(cz - halfZ); z < cz + halfZ; z += 1)
        for (float x = std::trunc(cx - halfX); x < cx + halfX; x += 1) AddExplosion(game, {x, 0, z}, 20, 1);
}

// The five bursts of a tank that blows up.
void TankBursts(World& game, const math::Vec3& p) {
    // One burst in the middle and one to each side, all raised by 2: 200 particles in total.
    for (const math::Vec3 d : {math::Vec3(0, 2, 0), math::Vec3(-1, 2, 0), math::Vec3(1, 2, 0), math::Vec3(0, 2, -1),
                               math::Vec3(0, 2, 1)})
        AddExplosion(game, p + d, 40, 1);
}

void SpawnCrates(World& game, float dt) {
    // The countdown runs on even when the map allows no crate weapons, and is set again only after
    // a free place was found.
    game.crateCountdown -= dt;
    const std::vector<int32_t>& kinds = game.map->options.crateWeapons;
    if (!(game.crateCountdown < 0) || kinds.empty()) return;
    GameMap& map = *game.map;
    const float S = map.MapSize();
    float x = 0, z = 0;
    bool found = false;
    for (int i = 0; i < kCrateSearchTries && !found; ++i) {
        // The map's limits can reach past the wrap-around edge, so the random point is brought
        // back into the map before it is tested.
        x = WrapCoordinate(map.MinX() + FRand() * (map.MaxX() - map.MinX()), S);
        z = WrapCoordinate(map.MinZ() + FRand() * (map.MaxZ() - map.MinZ()), S);
        found = game.IsFreeCircle(x, 0, z, kCrateRadius);
    }
    // The countdown stays below zero here, which is what makes the next step search again.
    if (!found) return;
    // The cap covers a random value of exactly 1, which would otherwise index one past the last
    // kind.
    const size_t pick = std::min(size_t(FRand() * float(kinds.size())), kinds.size() - 1);
    const int kind = kinds[pick];
    // A kind outside the weapon table gives no crate, yet the countdown below still restarts, so
    // the next try waits a full interval.
    if (kind >= 0 && kind < kWeaponTableSize) game.SpawnCrate(currentTuning.weapons[size_t(kind)], x, -10, z);
    // The wait is two to three intervals, shared among the start positions. With an interval of
    // 4800 and 4 positions it lies between 2400 and 3600. The lower bound of 1 prevents a division
    // by zero on a map without start positions.
    const float Q = float(currentTuning.settings.CrateInterval);
    game.crateCountdown = (FRand() * Q + 2 * Q) / float(std::max(1, map.startPositionCount));
}

void UpdateVolcanoes(World& game, float dt, int64_t elapsedMs) {
    // Widened before the multiplication, so a long limit in seconds cannot overflow as
    // milliseconds.
    const int64_t limitMs = int64_t(game.map->options.timeLimit) * 1000;
    for (Volcano* v : game.volcanoes) {
        v->Update(dt);
        if (v->animationTime > kSmokePeriod) {
            // Subtracting the period instead of clearing the time keeps the remainder: 53 becomes
            // 3, so the average rhythm of the smoke does not drift with the step length. At most
            // one puff appears per step.
            v->animationTime -= kSmokePeriod;
            AddExplosion(game, v->position + math::Vec3(0, 8, 0), 2, 0);
        }
        // Past the time limit a volcano still smokes but throws no more gold.
        if (!v->IsReady() || elapsedMs > limitMs) continue;
        v->Rearm();
        auto* m = new Mineral(game.map, objmodels::Entry(objmodels::kMineral), v, v->position.x, v->position.y + 5,
                              v->position.z);
        // Clients get the spin and velocity along with the position, since this nugget starts in
        // flight.
        NuggetEvent(game, *m, true);
        game.minerals.push_back(m);
    }
}

// A nugget that lands goes into the grid, or is lost inside a wall or a building.
void UpdateNuggets(World& game, float dt) {
    for (auto it = game.minerals.begin(); it != game.minerals.end();) {
        Mineral* m = *it;
        m->Update(dt);
        // The flag marks a landing that has not been handled yet. Clearing it first makes sure a
        // nugget is entered in the grid once.
        if (m->landed) {
            m->landed = false;
            if (game.IsFree(m->position.x, m->position.y, m->position.z, nullptr, nullptr)) {
                game.spatialGrid.Insert(*m);
            } else {
                // The volcano that threw it no longer counts it as out.
                if (m->source) --m->source->goldCount;
                NuggetRemovedEvent(game, *m);
                // A rejected nugget was not put into the grid by this landing, so it is cleared
                // from other objects and from the world's list, then deleted.
                game.ForgetObject(m);
                it = game.minerals.erase(it);
                delete m;
                continue;
            }
        }
        ++it;
    }
}

// The tank collects every nugget at rest that it touches in the cells around it.
void CollectGold(World& game, Tank& tank) {
    // Only the cells around the tank are searched, so the tank's gridCell has to be current, and a
    // nugget still in flight is passed over.
    for (int c : SpatialGrid::CellsAround(*game.map, tank.gridCell)) {
        SpatialGrid::Cell& cell = game.spatialGrid[c];
        for (auto it = cell.begin(); it != cell.end();) {
            if ((*it)->kind != ObjectKind::Mineral) {
                ++it;
                continue;
            }
            // The cast relies on the kind test above.
            auto* m = static_cast<Mineral*>(*it);
            if (!m->atRest || !tank.Touches(*m)) {
                ++it;
                continue;
            }
            if (tank.controller) tank.controller->gold += 1;
            // Keeps the volcano's count of nuggets that are out correct. A nugget dropped by a
            // building may have no source.
            if (m->source) --m->source->goldCount;
            NuggetRemovedEvent(game, *m);
            game.ForgetObject(m);
            // The nugget is held by two lists, the world's and this cell's, and must leave both
            // before it is deleted.
            EraseFrom(game.minerals, m);
            // Erasing through the iterator keeps the walk over this cell valid. Because this
            // bypasses the grid's own Remove, `listed` is cleared by hand on the next line.
            it = cell.erase(it);
            m->listed = false;
            delete m;
        }
    }
}

void FireShipVolley(World& game, Ship& ship) {
    const float h = ship.heading;
    // A ship's heading of 0 points toward negative z, the opposite of the turret angles below,
    // hence the minus signs.
    const math::Vec3 nose(-1.8f * std::sin(h), -1, -1.8f * std::cos(h));
    const math::Vec3 side(0.5f * std::cos(h), 0, 0.5f * std::sin(h));
    math::Vec3 muzzle = ship.position + nose;
    // The ship's kind sets the firing pattern. Kind 0 fires from the nose alone, kind 1 changes
    // between two muzzles, and kind 2 uses the nose for shot 0 and the two offset muzzles for the
    // others.
    if (ship.shipKind == 1)
        muzzle += ship.shotIndex == 0 ? side : -side;
    else if (ship.shipKind == 2 && ship.shotIndex != 0)
        muzzle += ship.shotIndex == 1 ? side : -side;
    const math::Vec3 v = math::Vec3(-std::sin(h), 0, -std::cos(h)) * currentTuning.weapons[1].speed;
    game.SpawnProjectile(muzzle, v, Projectile::kShipGun, ship.colour, &ship, ship.owner, 0);
    ship.ResetReload();
}

// Needs a target, since its position is read without a test; Step calls this only after
// ReadyToFire.
void FireBaseMissile(World& game, Base& base) {
    const float a = base.turretAngle;
    const math::Vec3 launch(base.position.x + 3 * std::sin(a), base.position.y + 10, base.position.z + 3 * std::cos(a));
    const math::Vec3 d = base.target->position - launch;
    // A target straight below or above the launch point gives no slope: the missile leaves level.
    float vy = 0;
    // Finds the climb that matches the horizontal direction (sin a, cos a). Dividing by the larger
    // of the two distances keeps the divisor away from zero. At angle 0 with the target 20 ahead
    // and 10 below, vy is -10 * 1 / 20 = -0.5, so the missile falls half a unit for each unit
    // forward.
    if (d.x != 0 || d.z != 0)
        vy = std::fabs(d.z) >= std::fabs(d.x) ? d.y * std::cos(a) / d.z : d.y * std::sin(a) / d.x;
    const WeaponDef& w = currentTuning.weapons[Projectile::kBaseMissile];
    // The slope makes the vector longer than 1, so it is normalized before scaling; otherwise a
    // steep shot would fly faster than a level one.
    const math::Vec3 v = math::Normalize(math::Vec3(std::sin(a), vy, std::cos(a))) * w.speed;
    game.SpawnGuidedProjectile(launch, v, Projectile::kBaseMissile, a, base.colour, &base, base.target, base.owner, 0);
    // The reload is read from the tuning at each shot, so a changed tuning takes effect with the
    // next missile.
    base.reload = float(w.reload);
}

void FireTurretShot(World& game, Turret& turret) {
    const float a = turret.turretAngle, s = currentTuning.weapons[Projectile::kTurretGun].speed;
    const math::Vec3 muzzle(turret.position.x + 1.8f * std::sin(a), turret.position.y + 5,
                            turret.position.z + 1.8f * std::cos(a));
    // The weapon speed applies to the horizontal part only. The fixed -0.1 makes the shot sink
    // from its muzzle, which lies 5 above the turret's position.
    game.SpawnProjectile(muzzle, {std::sin(a) * s, -0.1f, std::cos(a) * s}, Projectile::kTurretGun, turret.colour,
                         &turret, turret.owner, 0);
    turret.ResetReload();
}

void UpdateFactories(World& game, float dt) {
    // Set by the first factory that launches in this step, even if its sound was off screen, so
    // several launches at once play one sound at most.
    bool launchSoundTried = false;
    const GameSettings& settings = currentTuning.settings;
    for (Factory* f : game.factories) {
        f->Update(dt);
        if (f->countdown < kShipSmokeCountdown) AddExplosion(game, f->position + math::Vec3(0, 10, 0), 2, 0);
        if (!f->ready) continue;
        // Ships are counted by colour, not by factory, so all factories of one colour share the
        // limit.
        const auto sameColour = std::count_if(game.ships.begin(), game.ships.end(),
                                              [&](const Ship* s) { return s->colour == f->colour; });
        // RestartBuild is not reached, so the factory keeps its finished ship and launches it once
        // the colour is below the limit again.
        if (size_t(sameColour) >= kMaxShipsPerColour) continue;
        if (!launchSoundTried) {
            launchSoundTried = true;
            PlaySoundAt(game, kSoundFactory, f->position);
        }
        f->RestartBuild();
        // Upgrades belong to the controller of the owning tank. A factory whose owner has no
        // controller builds the basic ship: speed 0.03, kind 0.
        const TankController* c = game.FindControllerByTankId(f->owner).first;
        float speed = 0.03f;
        int kind = 0;
        if (c) {
            // These speeds are tied to the limits in ShipAddedEvent, which sends a speed class in
            // place of the number. Change both together.
            if (c->shipSpeedLevel == 1) speed = 0.04f;
            if (c->shipSpeedLevel == 2) speed = 0.05f;
            kind = c->shipFirepowerLevel;
        }
        auto* ship = new Ship(game.map, objmodels::Ship(kind, f->colour), f->position.x, f->position.y + 1,
                              f->position.z, f->colour, f->team, f->yaw, speed, kind, settings.ShipHp,
                              currentTuning.weapons[Projectile::kShipGun].reload, f->owner);
        // Sends the factory's id with the ship, so a client can tell which factory launched it.
        if (game.IsHost()) game.TellPeers(ShipAddedEvent(*ship, f->id), true);
        game.spatialGrid.Insert(*ship);
        game.ships.push_back(ship);
    }
}

void RemoveDestroyedTurrets(World& game) {
    for (auto it = game.turrets.begin(); it != game.turrets.end();) {
        Turret* t = *it;
        // Two ways to go: shot down, or marked by EliminateTeam. A marked turret still bursts but
        // leaves no gold.
        if (!(t->hp < 1 || t->removed)) {
            ++it;
            continue;
        }
        const math::Vec3 p = t->position;
        AddExplosion(game, p, 40, 1);
        // The reward goes to the killer and exists only in a network session.
        if (game.InSession()) game.AddScore(t->killer, float(globalState.turretKillReward), p.x, p.z);
        PlaySoundAt(game, kSoundHitTank, p);
        if (!t->removed) {
            DropNugget(game, p.x + 1, p.y, p.z);
            DropNugget(game, p.x, p.y, p.z - 1);
        }
        // Other objects may still point at the turret. They have to let go of it before the delete
        // below, as do the grid and, for a magnetic tower, its field.
        game.ForgetObject(t);
        if (game.IsHost())
            game.TellPeers(EventRecord(NetEventCode::TurretDestroyed).Int(t->killer).Int(t->id).Release(), true);
        game.spatialGrid.Remove(*t);
        if (t->turretKind == TurretKind::MagneticTower) game.RemoveMagnetField(t);
        it = game.turrets.erase(it);
        delete t;
    }
}

// Offline, a team without a base is out: its buildings go and its tanks are removed at once.
void EliminateTeam(World& game, int team) {
    // Turrets and factories are only marked. RemoveDestroyedFactories runs later in the same step,
    // but the turret pass is already over, so marked turrets go in the next step.
    for (Turret* t : game.turrets)
        if (t->team == team) t->removed = true;
    for (Factory* f : game.factories)
        if (f->team == team) f->removed = true;
    for (auto it = game.tanks.begin(); it != game.tanks.end();) {
        Tank* t = *it;
        if (t->team != team) {
            ++it;
            continue;
        }
        game.ForgetObject(t);
        // The controller outlives its tank, so its pointer is cleared; later code takes a null
        // tank to mean that the player is out.
        if (t->controller) t->controller->tank = nullptr;
        if (game.localTank == t) game.localTank = nullptr;
        TankBursts(game, t->position);
        game.spatialGrid.Remove(*t);
        it = game.tanks.erase(it);
        delete t;
    }
}

// Tanks without a controller do not count as human.
bool HumanTankLeft(const World& game) {
    return std::any_of(game.tanks.begin(), game.tanks.end(),
                       [](const Tank* t) { return t->controller && !t->controller->isAi; });
}

void RemoveDestroyedBases(World& game, uint32_t now) {
    for (auto it = game.bases.begin(); it != game.bases.end();) {
        Base* b = *it;
        if (!(b->hp < 1 || b->removed)) {
            ++it;
            continue;
        }
        // The position and team are copied because they are needed after the base is deleted.
        const math::Vec3 p = b->position;
        const int team = b->team;
        RubbleBursts(game, p.x, p.z, 6, 6);
        PlaySoundAt(game, kSoundExplosion, p);
        // A destroyed base leaves 25 nuggets, a grid of 5 by 5 at a spacing of 2. None fall in a
        // session or for a base that was merely marked as removed.
        if (!game.InSession() && !b->removed)
            for (int i = -4; i <= 4; i += 2)
                for (int j = -4; j <= 4; j += 2) DropNugget(game, p.x + float(i), p.y, p.z + float(j));

        // The tanks in its upgrade menu are found before forgetting it clears their base.
        bool humanTeamBase = false;
        for (TankController* c : game.controllers) {
            // The controllers outlive the base and would otherwise keep it in their list of
            // dangers.
            c->RemoveDanger(b);
            Tank* tank = c->tank;
            if (!tank) continue;
            // A tank inside the menu of this base has lost its shelter. In a session it respawns;
            // offline the menu just closes and the tank stays.
            if (tank->menuOpen && tank->base == b) {
                if (game.InSession()) {
                    game.RespawnTank(*tank);
                } else {
                    tank->respawnTick = 0;
                    tank->menuOpen = false;
                }
            }
            // Noted now, because EliminateTeam below clears the tank pointers and the team could
            // no longer be read from the controller.
            if (!c->isAi && tank->team == team) humanTeamBase = true;
        }
        game.ForgetObject(b);
        game.spatialGrid.Remove(*b);
        it = game.bases.erase(it);
        delete b;

        // Runs after the erase, so the lost base does not count. A team with a second base plays
        // on.
        if (!game.InSession() &&
            std::none_of(game.bases.begin(), game.bases.end(), [&](const Base* o) { return o->team == team; }))
            EliminateTeam(game, team);

        // Once play has ended, further bases are still removed, but they no longer decide
        // anything.
        if (!game.output->InPlay()) continue;
        const bool campaign = game.campaignLevel >= 1;
        if (campaign && game.CheckMissionWon()) {
            game.missionWon = true;
            game.output->EndMission(now, false);
        }
        // No human tank is left and this base belonged to a human's team, so the game ends. In a
        // campaign the win test may set the result to won, but the loss test comes last and
        // overrules it. Outside a campaign the result is not won.
        if (!HumanTankLeft(game) && humanTeamBase) {
            game.missionWon = false;
            if (campaign && game.CheckMissionWon()) game.missionWon = true;
            if (campaign && game.CheckMissionLost()) game.missionWon = false;
            game.output->EndMission(now, true);
        }
    }
}

// In a mission won by destroying every enemy factory: whether the player's enemies have none left.
bool NoEnemyFactoryLeft(const World& game) {
    // The player is the last controller that is not an AI, or the first controller when all are
    // AI.
    if (game.controllers.empty()) return false;
    const TankController* player = game.controllers.front();
    for (const TankController* c : game.controllers)
        if (!c->isAi) player = c;
    // A player without a tank has no team to compare with, and the answer is yes.
    if (!player->tank) return true;
    const int team = player->tank->team;
    return std::none_of(game.factories.begin(), game.factories.end(),
                        [&](const Factory* f) { return f->team != team; });
}

void RemoveDestroyedFactories(World& game, uint32_t now) {
    for (size_t i = 0; i < game.factories.size();) {
        Factory* f = game.factories[i];
        if (!(f->hp < 1 || f->removed)) {
            ++i;
            continue;
        }
        const math::Vec3 p = f->position;
        // The rubble covers 12 by 10 points around a whole-number centre, less deep than that of a
        // base.
        RubbleBursts(game, p.x, p.z, 6, 5);
        PlaySoundAt(game, kSoundExplosion, p);
        // Nine nuggets, 3 by 3 at a spacing of 4, under the same conditions as for a base.
        if (!game.InSession() && !f->removed)
            for (int a = -4; a <= 4; a += 4)
                for (int b = -4; b <= 4; b += 4) DropNugget(game, p.x + float(a), p.y, p.z + float(b));
        game.ForgetObject(f);
        game.spatialGrid.Remove(*f);
        // The index stays where it is, since the next factory moves into this place.
        game.factories.erase(game.factories.begin() + std::ptrdiff_t(i));
        delete f;

        const MapCampaign& mission = game.map->campaign;
        // Tested after the erase, so the factory just lost is not counted among those left.
        if (game.campaignLevel >= 1 && mission.winCondition == kWinDestroy &&
            mission.winTarget == kTargetAllEnemyFactories && game.output->InPlay() && NoEnemyFactoryLeft(game)) {
            game.missionWon = true;
            game.output->EndMission(now, false);
        }
    }
}

// Whether the campaign mission is decided by the loss of a tank of this colour: lost when the
// mission names it as the player's own, won when it names it as the target.
bool DecidesMission(const MapCampaign& mission, int colour, bool& won) {
    // Both tables are indexed by colour: 0 green, 1 blue, 2 red, 3 yellow.
    static constexpr int32_t kLoseByColour[4] = {kLoseGreenShip, kLoseBlueShip, kLoseRedShip, kLoseYellowShip};
    static constexpr int32_t kTargetByColour[4] = {kTargetGreenShip, kTargetBlueShip, kTargetRedShip,
                                                   kTargetYellowShip};
    // `won` is left untouched for other colours, so the caller has to set it beforehand.
    if (colour < 0 || colour > 3) return false;
    const bool lost = mission.loseCondition == kLoseByColour[colour];
    won = mission.winCondition == kWinDestroy && mission.winTarget == kTargetByColour[colour];
    // If a mission names the same colour for both, `won` is true and the loss counts as a win.
    return lost || won;
}

void RemoveDestroyedTanks(World& game, uint32_t now) {
    for (size_t i = 0; i < game.tanks.size();) {
        Tank* t = game.tanks[i];
        // Tanks are the only objects here that normally come back: a destroyed one stays in the
        // list and is respawned, while other objects are erased.
        if (t->hp > 0) {
            ++i;
            continue;
        }
        TankBursts(game, t->position);
        PlaySoundAt(game, kSoundExplosion, t->position);
        game.ForgetObject(t);
        bool won = false;
        // A tank that decides the mission is not respawned. It is removed for good, so the local
        // tank and its controller must drop it first.
        if (game.output->InPlay() && game.campaignLevel >= 1 && DecidesMission(game.map->campaign, t->colour, won)) {
            game.missionWon = won;
            game.output->EndMission(now, false);
            if (game.localTank == t) game.localTank = nullptr;
            if (t->controller) t->controller->tank = nullptr;
            game.spatialGrid.Remove(*t);
            game.tanks.erase(game.tanks.begin() + std::ptrdiff_t(i));
            delete t;
            continue;
        }
        game.RespawnTank(*t);
        // The respawned tank keeps its place in the list, so the index has to move on.
        ++i;
    }
}

void RemoveDestroyedShips(World& game) {
    for (auto it = game.ships.begin(); it != game.ships.end();) {
        Ship* s = *it;
        if (!(s->hp < 1)) {
            ++it;
            continue;
        }
        // Position, killer and id are all read before the delete at the end of the loop. Ships
        // leave no gold.
        AddExplosion(game, s->position, 40, 1);
        if (game.InSession()) game.AddScore(s->killer, float(globalState.shipKillReward), s->position.x, s->position.z);
        PlaySoundAt(game, kSoundHitTank, s->position);
        game.ForgetObject(s);
        if (game.IsHost())
            game.TellPeers(EventRecord(NetEventCode::ShipDestroyed).Int(s->killer).Int(s->id).Release(), true);
        game.spatialGrid.Remove(*s);
        it = game.ships.erase(it);
        delete s;
    }
}

}  // namespace

void World::Step(float dt) {
    if (!map) return;
    const uint32_t now = os::TickCount();
    // The unsigned difference stays right when the tick counter wraps: a start at 4294967000 and a
    // present tick of 200 give 496. The signed cast turns a start that lies slightly ahead into a
    // small negative time.
    const int64_t elapsed = int64_t(int32_t(now - roundStartTick));

    SpawnCrates(*this, dt);
    for (Crate* c : crates) c->Update(dt);
    UpdateFloatingTexts(dt);
    // The computer players decide before the tanks move, so they act on the positions left by the
    // previous step.
    for (TankController* c : controllers)
        c->UpdateAi(dt, projectiles, turrets, tanks, volcanoes, minerals, bases, factories, ships, crates);
    UpdateVolcanoes(*this, dt, elapsed);
    UpdateNuggets(*this, dt);

    for (Tank* t : tanks) {
        t->Move(dt);
        // The tank's own Move can carry it into another cell, so the grid is refreshed before the
        // world handles its movement and its gold.
        spatialGrid.Update(*t);
        MoveTank(*t, dt);
        CollectGold(*this, *t);
        UpdateBaseDoors(*t);
    }
    for (Ship* s : ships) {
        s->Update(dt, tanks, turrets, bases, ships, factories, minerals);
        spatialGrid.Update(*s);
        MoveShip(*s, dt);
        // Both are tested because the ship can wish to fire while it has no target.
        if (s->fire && s->target) FireShipVolley(*this, *s);
    }
    for (Base* b : bases) {
        b->Update(dt, tanks, turrets, ships, factories);
        if (b->ReadyToFire()) FireBaseMissile(*this, *b);
    }
    UpdateFactories(*this, dt);

    // The lost buildings go before the turrets below look for targets, so these do not pick one
    // that is about to be deleted. Turrets come before bases because a lost base can mark further
    // ones.
    RemoveDestroyedTurrets(*this);
    RemoveDestroyedBases(*this, now);
    RemoveDestroyedFactories(*this, now);

    for (Turret* t : turrets) {
        t->Update(dt, tanks, turrets, bases, factories, ships);
        if (t->CanFire()) FireTurretShot(*this, *t);
    }
    // The building passes are over by now, so a building brought down in this loop is removed in
    // the next step. Tanks and ships are checked right after it, in this same step.
    for (auto it = projectiles.begin(); it != projectiles.end();) {
        Projectile* p = *it;
        UpdateProjectile(*p, dt);
        if (CollideProjectile(*p)) {
            it = projectiles.erase(it);
            delete p;
        } else {
            ++it;
        }
    }
    RemoveDestroyedTanks(*this, now);
    RemoveDestroyedShips(*this);
}

void World::UpdateFloatingTexts(float dt) {
    for (auto it = floatingTexts.begin(); it != floatingTexts.end();) {
        (*it)->Update(dt);
        // Tested after the update, so a text disappears in the very step in which its time runs
        // out.
        if ((*it)->IsDead()) {
            delete *it;
            it = floatingTexts.erase(it);
        } else {
            ++it;
        }
    }
}
