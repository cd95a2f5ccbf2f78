/*
 * Copies the motion, scores, gold and round time of a world into snapshots, and applies such
 * snapshots to another world. Records are matched to objects by id; a record whose id is not found
 * changes nothing, and no object is created here. Tanks are steered gently, keeping their own
 * position while it is near the record's, whereas projectiles and ships are put exactly where
 * their records say. Neither Follow function looks at the sequence number, so the caller has to
 * keep old snapshots out.
 */
#include "net/world_snapshot.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "net/peer_checks.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/round/world.h"
#include "world/rules/projectile.h"

namespace {

constexpr uint32_t kShipForgetMs = 10000;
constexpr float kTankJump = 2.0f;
constexpr float kHeadingSnap = 0.05f;

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

TankSnapshot TankSnapshotOf(const World& world, int32_t sequence) {
    TankSnapshot s;
    s.sequence = sequence;
    for (const Tank* t : world.tanks) {
        TankSnapshot::Record r{t->position.x, t->position.z, t->velocity.x, t->velocity.z, t->control.x, t->control.z,
                               t->heading, t->turn, t->id};
        if (AllFinite({r.x, r.z, r.vx, r.vz, r.cx, r.cz, r.heading, r.turn})) s.tanks.push_back(r);
    }
    return s;
}

WorldSnapshot WorldSnapshotOf(const World& world, int32_t sequence, uint32_t now) {
    WorldSnapshot s;
    s.sequence = sequence;
    // Only guided projectiles: the others fly straight once fired.
    for (const Projectile* p : world.projectiles)
        if ((p->weaponKind == Projectile::kBaseMissile || p->weaponKind == Projectile::kHoming) &&
            AllFinite({p->position.x, p->position.y, p->position.z, p->velocity.x, p->velocity.y, p->velocity.z, p->yaw}))
            s.projectiles.push_back({p->position.x, p->position.y, p->position.z, p->velocity.x, p->velocity.y,
                                     p->velocity.z, p->yaw, p->id});
    for (const Ship* ship : world.ships)
        if (AllFinite({ship->position.x, ship->position.z, ship->velocity.x, ship->velocity.z, ship->heading}))
            s.ships.push_back({ship->position.x, ship->position.z, ship->velocity.x, ship->velocity.z, ship->heading,
                               ship->shipKind, ship->id});
    s.score = world.score;
    // A unit without a controller keeps the zero that the array starts with. The index needs
    // World::kUnits to be at most 8, the size of the gold array.
    for (int unit = 0; unit < World::kUnits; ++unit)
        if (const TankController* c = world.FindControllerByTankId(unit).first) s.gold[size_t(unit)] = int32_t(c->gold);
    // Elapsed time is sent rather than a tick, so the two machines' clocks need not agree: a start
    // at 1000 and a `now` of 61000 give 60000.
    s.roundMs = int32_t(now - world.roundStartTick);
    return s;
}

void FollowTankSnapshot(World& world, const TankSnapshot& snapshot) {
    for (const TankSnapshot::Record& r : snapshot.tanks) {
        if (!peer::OnMap(*world.map, r.x, r.z) || !peer::SaneVelocity(r.vx, 0, r.vz)) continue;
        for (Tank* t : world.tanks) {
            if (t->id != r.id || t == world.localTank) continue;
            float dx = t->position.x - r.x, dz = t->position.z - r.z;
            // Within 2 units the tank keeps its position and only takes the new velocity and
            // control, which avoids a visible hop at each snapshot. Offsets of 1.5 on both axes
            // give about 2.12, so that tank jumps.
            bool jump = std::sqrt(dx * dx + dz * dz) > kTankJump;
            if (jump) t->SetPosition(r.x, 0, r.z);
            t->velocity = {r.vx, 0, r.vz};
            t->control = {peer::Clamp(r.cx, peer::kMaxMove), 0, peer::Clamp(r.cz, peer::kMaxMove)};
            if (jump || std::fabs(t->heading - r.heading) > kHeadingSnap) t->heading = WrapAngle(r.heading);
            t->turn = peer::Clamp(r.turn, peer::kMaxTurn);
        }
    }
}

void FollowWorldSnapshot(World& world, const WorldSnapshot& snapshot, uint32_t now) {
    for (const WorldSnapshot::Projectile& r : snapshot.projectiles) {
        // OnMap is given only x and z, so the height needs its own check.
        if (!peer::OnMap(*world.map, r.x, r.z) || !std::isfinite(r.y) || !peer::SaneVelocity(r.vx, r.vy, r.vz)) continue;
        for (Projectile* p : world.projectiles) {
            if (p->id != r.id) continue;
            p->SetPosition(r.x, r.y, r.z);
            p->velocity = {r.vx, r.vy, r.vz};
            p->yaw = r.heading;
        }
    }
    for (const WorldSnapshot::Ship& r : snapshot.ships) {
        if (!peer::OnMap(*world.map, r.x, r.z) || !peer::SaneVelocity(r.vx, 0, r.vz)) continue;
        for (Ship* ship : world.ships) {
            if (ship->id != r.id) continue;
            ship->SetPosition(r.x, 0, r.z);
            ship->velocity = {r.vx, 0, r.vz};
            ship->heading = r.heading;
            ship->shipKind = r.kind;
            // Stamped before the sweep below, so a ship with an accepted record has an age of 0
            // there. A record skipped above does not refresh its ship.
            ship->lastRefresh = now;
        }
    }
    for (auto it = world.ships.begin(); it != world.ships.end();) {
        Ship* ship = *it;
        // The unsigned difference stays right when the tick counter wraps. An age of exactly 10000
        // ms is kept, 10001 is not.
        if (now - ship->lastRefresh <= kShipForgetMs) {
            ++it;
            continue;
        }
        // The world and the grid are handed the ship while it still exists; deleting it first
        // would give them a dangling pointer.
        world.ForgetObject(ship);
        if (ship->listed) world.spatialGrid.Remove(*ship);
        delete ship;
        it = world.ships.erase(it);
    }
    world.score = snapshot.score;
    for (int unit = 0; unit < World::kUnits; ++unit)
        if (TankController* c = world.FindControllerByTankId(unit).first) c->gold = float(snapshot.gold[size_t(unit)]);
    // Puts the start on this machine's clock: 60000 ms elapsed at a local `now` of 500000 gives
    // 440000.
    world.roundStartTick = now - uint32_t(snapshot.roundMs);
}
