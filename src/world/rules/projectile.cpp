/*
 * Flies a projectile from its launch to the point where its hit test takes over. In each step
 * World::UpdateProjectile leaves smoke, bends cannon shells in the magnet fields, then calls
 * Update to steer and move, and last refreshes the grid cell. That order matters: the bend must
 * precede the move, and IsExpired and the collision search rely on a cell that matches the
 * position. Damage amounts are only carried here and are applied on impact.
 */
#include "world/rules/projectile.h"

#include <algorithm>
#include <cmath>

#include "world/round/world.h"
#include "world/map/game_map.h"
#include "world/objects/object_models.h"
#include "world/rules/world_effects.h"

namespace {

Model* ModelOf(int weaponKind, int colour) {
    using namespace objmodels;
    switch (weaponKind) {
    case Projectile::kNuke: return OfColour(kNukes, colour);
    case Projectile::kRocket: return OfColour(kRockets, colour);
    case Projectile::kBaseMissile:
    case Projectile::kHoming: return OfColour(kMissiles, colour);
    default: return OfColour(kBullets, colour);
    }
}


}  // namespace

// `speed` keeps the launch speed for good, so that UpdateProjectile can restore it after a field
// has bent the shell. Without a firer the id is -1 and the team stays at its default.
Projectile::Projectile(GameMap* map, int weaponKind, int colour, float yaw, float x, float y, float z, float vx,
                       float vy, float vz, int tankDamage, int shipDamage, int buildingDamage,
                       const GameObject* firer, GameObject* target, bool homing, int owner)
    : GameObject(map, owner),
      target(target),
      homing(homing),
      tankDamage(tankDamage),
      shipDamage(shipDamage),
      buildingDamage(buildingDamage),
      weaponKind(weaponKind),
      speed(std::sqrt(double(vx) * vx + double(vy) * vy + double(vz) * vz)),
      yaw(yaw),
      firer(firer),
      firerId(firer ? firer->id : -1) {
    kind = ObjectKind::Projectile;
    models = {ModelOf(weaponKind, colour)};
    position = {x, y, z};
    velocity = {vx, vy, vz};
    this->colour = colour;
    if (firer) team = firer->team;
}

void Projectile::Update(float dt) {
    trailTimer += dt;
    age += dt;
    if (homing && target) {
        const math::Vec3 d = math::Normalize(map ? map->ShortestDelta3D(target->position, position)
                                                 : target->position - position);
        velocity.x += dt * d.x * 0.004f;
        velocity.y += dt * d.y * 0.02f;
        velocity.z += dt * d.z * 0.004f;
        // The ground speed becomes 0.2 whatever the weapon's; straight up or down it cannot.
        const float ground = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        // The factor also scales the climb, which is then clamped. A velocity of (0.3, 0.1, 0.4)
        // has ground speed 0.5, so it is multiplied by 0.4 and becomes (0.12, 0.04, 0.16).
        if (ground > 0) velocity *= 0.2f / ground;
        velocity.y = std::clamp(velocity.y, -0.2f, 0.2f);
        yaw = HeadingOf(velocity.x, velocity.z) + math::kExactPi;
    }
    position += dt * velocity;
    // Held at height 1, a sinking projectile flies on along the ground instead of dropping below
    // 0, which CollideProjectile takes as the end of the flight.
    if (position.y < 1) {
        position.y = 1;
        velocity.y = 0;
    }
    if (weaponKind == kRocket) roll += dt * 0.01f;
    if (weaponKind == kNuke) pitch -= dt * 0.001f;
    pitch = std::max(pitch, -0.4f);
}

bool Projectile::IsExpired() const {
    if (age > kMaxAge || (weaponKind == kFlamethrower && age > kFlameAge)) return true;
    return map && map->IsBlocked(position.x, position.z, gridCell);
}

bool Projectile::HitsTank(const GameObject& o) const {
    return !FiredBy(o) && o.HitTestWrapped(position.x, position.y, position.z);
}

void Projectile::Render(float dx, float dy, float dz) {
    math::Mat4 world = math::Translation(position + math::Vec3(dx, dy, dz));
    // Only these long-bodied models are turned; the rest are drawn unrotated. The rotations stand
    // before the translation so that the model turns about its own centre.
    if (weaponKind == kBaseMissile || weaponKind == kRocket || weaponKind == kNuke || weaponKind == kHoming)
        world = math::RotationZ(roll) * math::RotationX(pitch) * math::RotationY(yaw) * world;
    DrawObjectModel(models[0], world, false);
}

void World::UpdateProjectile(Projectile& p, float dt) {
    // At most one puff of smoke per step.
    struct Trail {
        float period;
        int count, type;
        float behind, above;
    };
    const Trail* trail = nullptr;
    static constexpr Trail kRocket{5, 1, 3, 15, 0}, kNuke{3, 2, 3, 30, 2}, kMissile{10, 2, 0, 25, 0};
    switch (p.weaponKind) {
    case Projectile::kRocket: trail = &kRocket; break;
    case Projectile::kNuke: trail = &kNuke; break;
    case Projectile::kBaseMissile:
    case Projectile::kHoming: trail = &kMissile; break;
    default: break;
    }
    if (trail && p.trailTimer > trail->period) {
        // Subtracting the period keeps the remainder: a rocket's timer at 12 gives a puff and
        // drops to 7, so the next step gives another.
        p.trailTimer -= trail->period;
        // The offset grows with speed: a missile at 0.2 leaves its smoke 25 * 0.2 = 5 units
        // behind.
        AddExplosion(*this, p.position - trail->behind * p.velocity + math::Vec3(0, trail->above, 0), trail->count,
                     trail->type);
    }

    // The towers' fields turn a cannon shell without slowing it.
    if (p.weaponKind == Projectile::kCannon && map) {
        p.velocity -= 0.3f * dt * magnetFields.At(*map, p.team, p.position.x, p.position.z);
        const float length = math::Length(p.velocity);
        // Scaling back to the launch speed leaves only the change of direction; a zero velocity
        // has none and is left alone.
        if (length > 0) p.velocity *= float(p.speed / double(length));
    }

    p.Update(dt);
    if (map) p.gridCell = map->CellIndexAt(p.position.x, p.position.z);
}
