/*
 * Runs a walled base: its rise from the ground, its walls and doors, and a turret that picks and
 * tracks an enemy. While the height is negative, Update only raises it; after that each call runs
 * the timers and doors, searches for a target when the rescan timer runs out and turns the turret
 * toward the target last found. OpenDoorsFor only sets door speeds, Update moves the doors, and
 * HitTest reads their offsets to decide where a point may pass.
 */
#include "world/objects/base.h"

#include <cmath>

#include "world/map/game_map.h"
#include "world/objects/factory.h"
#include "world/objects/nearest.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"

Base::Models Base::TableModels(int colour) {
    using namespace objmodels;
    // Render picks models by index, so a change of order here must be matched there.
    return {Entry(kBaseRocket), BaseBody(colour), Entry(kDoors), Entry(kDoors + 1), Entry(kDoors + 2),
            Entry(kDoors + 3)};
}

Base::Base(const Models& m, float x, float y, float z, int team, int colour, GameMap* map, int hp, int range,
           int owner)
    : GameObject(map, owner), hp(hp) {
    kind = ObjectKind::Base;
    models.assign(m.begin(), m.end());
    this->team = team;
    this->colour = colour;
    this->range = range;
    threat = kThreat;
    radius = 10;
    SetPosition(x, y, z);
}

void Base::SetPosition(float x, float y, float z) {
    position = {x, y, z};
    // GameObject::HitTestWrapped may reject points outside this box untested, so it must enclose
    // whatever HitTest accepts; the walls reach 6 units out.
    boxMin = {x - 10, 0, z - 10};
    boxMax = {x + 10, 0, z + 10};
}

bool Base::HitTest(float x, float, float z) const {
    const float bx = position.x, by = position.y, bz = position.z;
    if (by < -5) return false;
    if (std::fabs(x - bx) > 6 || std::fabs(z - bz) > 6) return false;
    const bool alongX = bx - 4 < x && x < bx + 4, alongZ = bz - 4 < z && z < bz + 4;
    // The walls fill the band from 4 to 6 units out; nearer than 4 on both axes is the hollow
    // yard.
    if (alongX && alongZ) return false;
    // During the rise the doors are ignored and the whole band is solid.
    if (by < 0) return true;
    // With the yard excluded, alongX leaves only the -z and +z walls, and z < bz + 3 picks the -z
    // one.
    if (DoorOpen(0) && alongX && z < bz + 3) return false;
    if (DoorOpen(1) && alongZ && x < bx + 3) return false;
    if (DoorOpen(2) && alongX && z > bz - 3) return false;
    if (DoorOpen(3) && alongZ && x > bx - 3) return false;
    return true;
}

bool Base::InBox(float x, float, float z) const {
    if (position.y < -5) return false;
    return std::fabs(x - position.x) <= 6 && std::fabs(z - position.z) <= 6;
}

bool Base::HitTestWrapped(float x, float y, float z) const {
    if (InBox(x, y, z)) return true;
    if (!map || !map->wrapAround) return false;
    const float S = map->MapSize();
    static constexpr int kImages[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    // With S = 100 and the base at x = 48, a point at x = -47 is hit through its image at 53.
    for (const auto& image : kImages)
        if (InBox(x + float(image[0]) * S, y, z + float(image[1]) * S)) return true;
    return false;
}

void Base::OpenDoor(int i) { doorSpeed[size_t(i)] = -kDoorSpeed; }

void Base::OpenDoorsFor(const Tank& tank) {
    if (tank.team != team || tank.menuOpen) return;
    const float bx = position.x, bz = position.z, tx = tank.position.x, tz = tank.position.z;
    // The ranges reach from 3 units outside the wall to 1 unit short of the centre, so doors also
    // open from inside. A tank at offset (0, -8) opens door 0; one at the centre opens doors 2 and
    // 3.
    if (bx - 6 <= tx && tx <= bx + 6) {
        if (bz - 9 <= tz && tz <= bz - 1) OpenDoor(0);
        if (bz - 1 <= tz && tz <= bz + 9) OpenDoor(2);
    }
    if (bz - 6 <= tz && tz <= bz + 6) {
        if (bx - 9 <= tx && tx <= bx - 1) OpenDoor(1);
        if (bx - 1 <= tx && tx <= bx + 9) OpenDoor(3);
    }
}

bool Base::ReadyToFire() const { return target && reload <= 0 && std::fabs(aimAngle - turretAngle) <= 0.1f; }

GameObject* Base::FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                             const std::list<Ship*>& ships, const std::vector<Factory*>& factories) const {
    // Squared in 64 bits because a range of 50000 would already overflow an int.
    float best = float(int64_t(range) * int64_t(range));
    auto enemy = [&](const GameObject& o, float) { return o.team != team; };
    auto seen = [&](const GameObject& o) { return map->IsPathClear(o.position, position, this, nullptr); };
    auto seenPast = [&](const GameObject& o) { return map->IsPathClear(o.position, position, &o, this); };
    // The first group with a match wins, so a visible tank in range is preferred to a nearer
    // turret.
    if (Tank* t = NearestOf(*map, position, tanks, best,
                            [&](const Tank& o, float) { return o.team != team && !o.menuOpen; }, seen))
        return t;
    if (Turret* t = NearestOf(*map, position, turrets, best, enemy, seenPast)) return t;
    if (Ship* s = NearestOf(*map, position, ships, best, enemy, seen)) return s;
    return NearestOf(*map, position, factories, best, [&](const Factory& o, float d) { return o.team != team && d > 0; },
                     seenPast);
}

void Base::Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                  const std::list<Ship*>& ships, const std::vector<Factory*>& factories) {
    if (position.y < 0) {
        SetPosition(position.x, position.y + kRiseSpeed * dt, position.z);
        return;
    }
    if (hitTimer > 0) hitTimer -= dt;
    for (size_t i = 0; i < doorOffset.size(); ++i) MoveSlidingDoor(doorOffset[i], doorSpeed[i], dt);
    if (reload > 0) reload -= dt;
    // TurnToward may step past either end of the circle, so the angle is wrapped before it is
    // compared again.
    turretAngle = WrapAngle(turretAngle);
    if (rescanTimer > 0) rescanTimer -= dt;
    if (rescanTimer <= 0) {
        rescanTimer = kRescanPeriod;
        // A search that finds nothing clears the target, and the turret then keeps its angle.
        target = FindTarget(tanks, turrets, ships, factories);
    }
    if (!target) return;
    const math::Vec3 delta = map->ShortestDeltaXZ(target->position, position);
    aimAngle = WrapAngle(std::atan2(delta.x, delta.z));
    TurnToward(turretAngle, aimAngle, 0.02f, 0.009f * dt);
}

void Base::Render(float dx, float dy, float dz) {
    const math::Mat4 t = math::Translation(position + math::Vec3(dx, dy, dz));
    DrawObjectModel(models[1], t, untextured);
    DrawObjectModel(models[0], math::RotationY(turretAngle) * t, untextured);
    for (size_t i = 0; i < doorOffset.size(); ++i)
        DrawObjectModel(models[2 + i], math::Translation(0, doorOffset[i], 0) * t, untextured);
}
