/*
 * Keeps a crate rising to ground level and answers hits on it, with the weapon it carries stored
 * as a member.
 */
#include "world/objects/crate.h"

#include "shell/frand.h"
#include "world/objects/object_models.h"

Crate::Crate(GameMap* map, const WeaponDef& weapon, float x, float y, float z)
    : GameObject(map, 0), weapon(weapon) {
    kind = ObjectKind::Crate;
    models = {objmodels::Entry(objmodels::kCrate)};
    SetPosition(x, y, z);
    yaw = FRand() * kPi;
    radius = 2;
}

void Crate::Update(float dt) {
    // The rise may overshoot the ground for one update.
    if (position.y < 0)
        SetPosition(position.x, position.y + kRiseSpeed * dt, position.z);
    else if (position.y > 0)
        SetPosition(position.x, 0, position.z);
}

// HitTestBoxRadius ignores height, so the depth check alone keeps a buried crate untouchable; from
// -3 upward it can be hit before the rise ends.
bool Crate::HitTest(float x, float y, float z) const { return position.y >= kBuried && HitTestBoxRadius(x, y, z); }

void Crate::Render(float dx, float dy, float dz) {
    DrawObjectModel(models[0], math::RotationY(yaw) * math::Translation(position + math::Vec3(dx, dy, dz)), false);
}
