/*
 * Moves a tank by its control vector, then resolves overlaps by sampling points instead of
 * comparing exact shapes. Move integrates with no regard for obstacles; CollideWithMap and
 * CollideWithObjects correct the position through the shared PushOut, which tests thirteen points
 * on a circle and one at the nose. Touches probes the same points without moving anything.
 */
#include "world/objects/tank.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/object_models.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kProbeRadius = 1.9f;
constexpr float kPush = 0.2f;

// The directions (cos a, sin a) of the probe circle's points, at a = 0, 0.5, ... 6.0.
struct ProbeDirection {
    float c, s;
};
// Thirteen half-radian steps end at 6.0, just short of a full turn (about 6.28), so no direction
// is probed twice. The table is computed on the first call.
const std::array<ProbeDirection, 13>& ProbeCircle() {
    static const std::array<ProbeDirection, 13> circle = [] {
        std::array<ProbeDirection, 13> d{};
        for (size_t i = 0; i < d.size(); ++i) d[i] = {std::cos(0.5f * float(i)), std::sin(0.5f * float(i))};
        return d;
    }();
    return circle;
}

}  // namespace

Tank::Tank(GameMap* map, float x, float, float z, int colour, int team, float heading)
    : GameObject(map, 0), heading(heading) {
    kind = ObjectKind::Tank;
    models.assign(1, nullptr);
    SetPosition(x, kRideHeight, z);
    this->team = team;
    this->colour = colour;
    radius = kRadius;
}

void Tank::SetWeapon(const WeaponDef& w) {
    models[0] = objmodels::OfColour(w.modelBase, colour);
    weapon = w;
}

void Tank::SetMode(int m) {
    if (m >= 0 && m <= 2) mode = m;
}

// The reload runs on while the tank waits to respawn; the rest stops. Healing ends once 2 * hp
// reaches lifeValue: for 100, that is at 50 hp.
void Tank::Move(float dt) {
    if (reloadTimer > 0) reloadTimer -= dt;
    if (respawnTick > 0) return;
    // The upgrade menu heals 0.1 a step, whatever the step's length.
    if (menuOpen && controller && float(controller->lifeValue) > 2 * hp) hp += 0.1f;
    const GameSettings& settings = currentTuning.settings;
    velocity += dt * settings.TankAcceleration * control;
    if (menuOpen && !menuDismissed) velocity *= 0.8f;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    if (speed > settings.TankMaxSpeed) velocity *= settings.TankMaxSpeed / speed;
    const math::Vec3 p = position + dt * velocity;
    SetPosition(p.x, p.y, p.z);
    // Raising the drag to dt makes it independent of how time is cut up: two steps of 10 slow the
    // tank as much as one of 20.
    velocity *= std::pow(0.995f, dt);
    heading += dt * turn * 0.01f;
    if (heading > math::kExactTwoPi) heading -= math::kExactTwoPi;
    if (heading < 0) heading += math::kExactTwoPi;
}

template <typename Blocked>
bool Tank::PushOut(math::Vec3& c, Blocked blocked) const {
    bool hit = false;
    for (const ProbeDirection& d : ProbeCircle()) {
        if (blocked(c.x + kProbeRadius * d.c, c.z + kProbeRadius * d.s)) {
            c.x -= kPush * d.c;
            c.z -= kPush * d.s;
            hit = true;
        }
    }
    // The nose lies at -(sin, cos) of the heading, hence the opposite signs: at heading 0 it is
    // probed at c.z - 1.9, and a hit moves c.z by +0.2.
    const float sh = std::sin(heading), ch = std::cos(heading);
    if (blocked(c.x - radius * sh, c.z - radius * ch)) {
        c.x += kPush * sh;
        c.z += kPush * ch;
        hit = true;
    }
    return hit;
}

void Tank::CollideWithMap() {
    math::Vec3 c = position;
    if (!PushOut(c, [&](float x, float z) { return map->IsBlocked(x, z, gridCell); })) return;
    // A tenth of the displacement becomes velocity away from the wall: a push of 0.2 adds 0.02.
    velocity.x += 0.1f * (c.x - position.x);
    velocity.z += 0.1f * (c.z - position.z);
    SetPosition(c.x, position.y, c.z);
}

void Tank::CollideWithObjects(const GameObject& other) {
    math::Vec3 c = position;
    PushOut(c, [&](float x, float z) { return other.HitTestWrapped(x, 0, z); });
    SetPosition(c.x, position.y, c.z);
}

bool Tank::Touches(const GameObject& other) const {
    // A rejection here saves the fourteen probes; the larger of the two radii covers both the
    // circle and the nose.
    if (!other.MayHitNear(position.x, position.z, std::max(kProbeRadius, std::fabs(radius)))) return false;
    for (const ProbeDirection& d : ProbeCircle())
        if (other.HitTestWrapped(position.x + kProbeRadius * d.c, 0, position.z + kProbeRadius * d.s)) return true;
    return other.HitTestWrapped(position.x - radius * std::sin(heading), 0, position.z - radius * std::cos(heading));
}

bool Tank::HitTest(float x, float y, float z) const {
    if (!InFootprint(x, z)) return false;
    const float dx = x - position.x, dy = y - position.y, dz = z - position.z;
    return dx * dx + dy * dy + dz * dz < 3.61f;
}

void Tank::Render(float dx, float dy, float dz) {
    // Heading comes first in the product, so the lean is about the world axes that control uses.
    const math::Mat4 world = math::RotationY(heading) * math::RotationX(0.2f * control.z) *
                             math::RotationZ(0.2f * control.x) * math::Translation(position + math::Vec3(dx, dy, dz));
    DrawObjectModel(models[0], world, false);
}
