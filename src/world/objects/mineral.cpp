/*
 * Moves a nugget until it lands, and draws it. Both public constructors go through the private one
 * for model, radius and box, then add either a throw or a random pose. Update flies it step by
 * step until atRest is set and does nothing from then on.
 */
#include "world/objects/mineral.h"

#include "shell/frand.h"
#include "world/map/game_map.h"
#include "world/objects/volcano.h"

Mineral::Mineral(GameMap* map, Model* model, float x, float y, float z) : GameObject(map, 0) {
    kind = ObjectKind::Mineral;
    models = {model};
    radius = 1;
    SetPosition(x, y, z);
}

Mineral::Mineral(GameMap* map, Model* model, Volcano* source, float x, float y, float z)
    : Mineral(map, model, x, y, z) {
    this->source = source;
    if (source) ++source->goldCount;
    spin.x = (FRand() - 0.5f) * 0.05f;
    spin.y = (FRand() - 0.5f) * 0.05f;
    spin.z = (FRand() - 0.5f) * 0.05f;
    velocity.x = (FRand() * 14 - 7) * 0.005f;
    velocity.z = (FRand() * 14 - 7) * 0.005f;
    velocity.y = (FRand() + 1) * 80 * 0.005f;
    // Every nugget leaves sideways (a throw straight up would never stop doubling).
    while (velocity.x * velocity.x + velocity.z * velocity.z < 0.001f && (velocity.x != 0 || velocity.z != 0)) {
        // Doubling both parts keeps the direction: (0.01, 0) becomes 0.02, then 0.04, whose square
        // 0.0016 ends the loop.
        velocity.x *= 2;
        velocity.z *= 2;
    }
}

Mineral::Mineral(AtRest, GameMap* map, Model* model, float x, float y, float z) : Mineral(map, model, x, y, z) {
    orientation.x = math::kExactTwoPi * FRand();
    orientation.y = math::kExactTwoPi * FRand();
    orientation.z = math::kExactTwoPi * FRand();
}

void Mineral::Update(float dt) {
    if (atRest) return;
    if (!map->wrapAround) {
        // The test uses the position the last update left, so a nugget turns back only after it
        // has crossed the edge.
        if (position.x > map->MaxX() || position.x < map->MinX()) velocity.x = -velocity.x;
        if (position.z > map->MaxZ() || position.z < map->MinZ()) velocity.z = -velocity.z;
    }
    math::Vec3 p = position + dt * velocity;
    WrapIntoMap(*map, p.x, p.z);
    velocity.y -= 0.005f * dt;
    orientation += spin;
    // With radius 1 the ground is at height 0. A nugget dropped there gets velocity.y -0.012 from
    // a first update of dt 2.4 and lands in the second.
    if (radius - 1 > p.y) {
        p.y = radius - 1;
        spin = {};
        velocity = {};
        landed = atRest = true;
    }
    SetPosition(p.x, p.y, p.z);
}

void Mineral::Render(float dx, float dy, float dz) {
    const math::Mat4 world = math::RotationX(orientation.x) * math::RotationY(orientation.y) *
                             math::RotationZ(orientation.z) * math::Translation(position + math::Vec3(dx, dy, dz));
    DrawObjectModel(models[0], world, false);
}
