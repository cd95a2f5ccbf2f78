/*
 * Steers, moves and aims a ship. Update turns it toward targetHeading, thrusts, applies drag and,
 * when the wander timer runs out, searches for a target after the move. The two push methods shift
 * it back where its probes hit something and may call Bump, whose cooldown stops the thrust and
 * the aiming in later updates. Each move goes through SetPosition, which keeps box and probes in
 * step with position and heading. Update raises fire, and ResetReload clears it and starts the
 * next reload.
 */
#include "world/objects/ship.h"

#include <algorithm>
#include <cmath>

#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/point_in_triangle.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/nearest.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"

namespace {

// A heading drawn from the game's generator.
float RandomHeading() { return float(os::Rand()) * (kTwoPi / 32768.0f); }

}  // namespace

// The speed must not be 0, as the wander timer divides by it. A speed of 0.03 gives a search range
// of 45, and 0.07 gives 55. The kind is clamped because it indexes the reload table.
Ship::Ship(GameMap* map, Model* model, float x, float y, float z, int colour, int team, float heading, float speed,
           int shipKind, int hp, int baseReload, int owner)
    : GameObject(map, owner),
      baseReload(baseReload),
      heading(WrapAngle(heading)),
      hp(hp),
      targetHeading(this->heading),
      wanderTimer(25 / speed),
      searchRange((speed - 0.03f) * 250 + 45),
      speed(speed),
      shipKind(std::clamp(shipKind, 0, kKinds - 1)),
      lastRefresh(os::TickCount()) {
    kind = ObjectKind::Ship;
    models = {model};
    this->colour = colour;
    this->team = team;
    radius = 1.9f;
    // Comes last because the probes are computed from the heading.
    SetPosition(x, y, z);
}

void Ship::SetPosition(float x, float y, float z) {
    if (map) WrapIntoMap(*map, x, z);
    position = {x, y, z};
    boxMin = {x - 2, 0, z - 2};
    boxMax = {x + 2, 0, z + 2};
    // The probes follow the heading only when this runs, so a turn needs a SetPosition after it.
    // At heading 0 the nose, probe 0, lies at (0, -1.9) from the position, on the side the ship
    // faces.
    const float s = std::sin(heading), c = std::cos(heading);
    probes[0] = {-2.1f * s, 0, 0.2f - 2.1f * c};
    probes[1] = {0.4f + s + 1.2f * c, 0, 1.2f * c - s};
    probes[2] = {0.4f + s - 1.2f * c, 0, 1.2f * c + s};
}

bool Ship::HitTest(float x, float, float z) const {
    if (!InFootprint(x, z)) return false;
    const math::Vec3 a = position + probes[0], b = position + probes[1], c = position + probes[2];
    return PointInTriangle(x, z, a.x, a.z, b.x, b.z, c.x, c.z);
}

float Ship::ProbeReach() const {
    float reach = 0;
    for (const math::Vec3& probe : probes) reach = std::max({reach, std::fabs(probe.x), std::fabs(probe.z)});
    return reach;
}

bool Ship::ProbesHit(const GameObject& object) const {
    // One cheap test around the position covers all three probes, since none lies farther off than
    // ProbeReach on either axis.
    if (!object.MayHitNear(position.x, position.z, ProbeReach())) return false;
    for (const math::Vec3& probe : probes) {
        const math::Vec3 p = position + probe;
        if (object.HitTestWrapped(p.x, p.y, p.z)) return true;
    }
    return false;
}

void Ship::Bump() {
    // The cooldown starts at 300 and thrust returns once it is below 200, so the ship first
    // drifts, then drives along the random heading. The wander timer can end the cooldown sooner.
    cooldown = kBumpCooldown;
    target = nullptr;
    targetHeading = RandomHeading();
}

void Ship::PushOutOfWalls() {
    auto blocked = [&](const math::Vec3& p) {
        if (map->IsBlocked(p.x, p.z, gridCell)) return true;
        // On a bounded map the area beyond the edge counts as wall.
        return !map->wrapAround && (p.x < map->MinX() || p.x > map->MaxX() || p.z < map->MinZ() || p.z > map->MaxZ());
    };
    for (int round = 0; round < 10; ++round) {
        bool any = false;
        for (size_t i = 0; i < probes.size(); ++i) {
            if (!blocked(position + probes[i])) continue;
            // Each blocked probe moves the ship a tenth of that probe's offset the opposite way,
            // so a blocked nose at (0, -1.9) gives +0.19 in z. Later probes are tested from the
            // new position, and rounds repeat until one finds nothing blocked, ten at most.
            const math::Vec3 p = position - 0.1f * probes[i];
            SetPosition(p.x, p.y, p.z);
            any = true;
        }
        if (!any) return;
        // A ship already in its cooldown keeps its heading and countdown; otherwise every round
        // would draw a new heading and restart the pause.
        if (cooldown <= 0) Bump();
    }
}

void Ship::PushOutOfObject(const GameObject& object) {
    // Nothing moves the ship before a probe hits, so none does where none can.
    if (!object.MayHitNear(position.x, position.z, ProbeReach())) return;
    bool any = false;
    for (size_t i = 0; i < probes.size(); ++i) {
        const math::Vec3 probe = position + probes[i];
        if (!object.HitTestWrapped(probe.x, probe.y, probe.z)) continue;
        const math::Vec3 p = position - 0.1f * probes[i];
        SetPosition(p.x, p.y, p.z);
        any = true;
    }
    // The ship is pushed off its target too, but without a bump, which would make it forget that
    // target.
    if (any && cooldown <= 0 && &object != target) Bump();
}

void Ship::ResetReload() {
    static constexpr int kPercent[kKinds] = {200, 100, 50};
    fire = false;
    // Kind 0 waits twice the base reload and kind 2 half of it, rounded down: 45 gives 22.
    reload = float(baseReload * kPercent[shipKind] / 100);
    if (++shotIndex == shipKind + 1) shotIndex = 0;
}

void Ship::FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                      const std::list<Base*>& bases, const std::list<Ship*>& ships,
                      const std::vector<Factory*>& factories, const PooledList<Mineral*>& gold) {
    // NearestOf lowers best on success, so a ship replaces a tank only when it is nearer.
    float best = searchRange * searchRange;
    auto enemy = [&](const GameObject& o, float) { return o.team != team; };
    auto seen = [&](const GameObject& o) { return map->IsPathClear(o.position, position, nullptr, nullptr); };
    auto seenPast = [&](const GameObject& o) { return map->IsPathClear(o.position, position, &o, nullptr); };
    GameObject* found = NearestOf(*map, position, tanks, best,
                                  [&](const Tank& o, float) { return o.team != team && !o.menuOpen; }, seen);
    if (GameObject* ship = NearestOf(*map, position, ships, best, enemy, seen)) found = ship;
    targetIsBuilding = targetIsGold = false;
    if (!found) {
        targetIsBuilding = true;
        // A failed search leaves best alone, so each list is tried over the full range. The order
        // decides here: a turret in range wins over a nearer factory or base.
        found = NearestOf(*map, position, turrets, best, enemy, seenPast);
        if (!found) found = NearestOf(*map, position, factories, best, enemy, seenPast);
        if (!found) found = NearestOf(*map, position, bases, best, enemy, seenPast);
    }
    if (!found) {
        targetIsBuilding = false;
        targetIsGold = true;
        found = NearestOf(*map, position, gold, best, [](const GameObject&, float) { return true; },
                          [](const GameObject&) { return true; });
    }
    target = found;
}

void Ship::Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                  const std::list<Base*>& bases, const std::list<Ship*>& ships, const std::vector<Factory*>& factories,
                  const PooledList<Mineral*>& gold) {
    age += dt;
    heading = WrapAngle(heading);
    if (cooldown > 0) cooldown -= dt;
    if (reload > 0) reload -= dt;

    bool search = false;
    if (wanderTimer > 0) wanderTimer -= dt;
    if (wanderTimer <= 0) {
        // With a target the heading stays on it; without one this random heading holds unless the
        // search below finds something.
        if (!target) targetHeading = RandomHeading();
        cooldown = 0;
        wanderTimer = 40 / speed;
        search = true;
    }

    const float diff = std::fabs(targetHeading - heading);
    const float thrust = diff > 0.7f ? 0 : diff > 0.4f ? speed / 2 : speed;
    // TurnToward must stand first in the condition, because it does the turning even when there is
    // no target. False means the heading is within 0.01 of the target heading.
    if (!TurnToward(heading, targetHeading, 0.01f, 0.25f * speed * dt) && target && !targetIsGold && reload <= 0)
        fire = true;
    // With a building as target the ship stops thrusting and only drifts while it turns and fires.
    moving = cooldown < kNoThrustCooldown && (!target || !targetIsBuilding);

    if (moving && thrust > 0) {
        velocity += math::Vec3(std::sin(heading), 0, std::cos(heading)) * (0.1f * thrust * dt);
        // The speed is reset to a fixed value, so the thrust added above only bends the direction.
        // The drag below cancels dt: thrust 0.1 leaves about 0.0706 for any step.
        const float ground = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        // Cruising, the ship keeps the speed (after the drag below) that a 10 ms frame's step
        // gives it whatever the step, so that the distance a step covers grows with dt and not
        // with its square.
        if (ground > 0)
            velocity *= 0.3f * thrust * kTunedFrameStep * std::pow(0.992f, kTunedFrameStep - dt) / ground;
    }
    velocity *= std::pow(0.992f, dt);
    velocity.y = 0;
    // Velocity points along (sin h, cos h), so it is subtracted to move the ship the way it faces.
    const math::Vec3 p = position - dt * velocity;
    SetPosition(p.x, p.y, p.z);

    if (search) {
        FindTarget(tanks, turrets, bases, ships, factories, gold);
        if (!target) return;
    }
    if (target && cooldown <= 0) {
        // The target is read here between searches too, so the pointer must be cleared before its
        // object is deleted.
        const math::Vec3 delta = map->ShortestDeltaXZ(target->position, position);
        // The half turn fits the facing (-sin h, -cos h): delta (1, 0) gives heading 3 pi / 2,
        // which faces (1, 0). A zero delta has no direction and leaves the heading as it was.
        if (delta.x * delta.x + delta.z * delta.z > 0) targetHeading = WrapAngle(std::atan2(delta.x, delta.z) + kPi);
    }
}

void Ship::Render(float dx, float dy, float dz) {
    DrawObjectModel(models[0], math::RotationY(heading) * math::Translation(position + math::Vec3(dx, dy, dz)), false);
}
