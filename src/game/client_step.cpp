// A network client's step: the host owns the world, so between its messages the client only keeps
// the picture moving by what it last heard. Nothing is decided, fired, damaged or removed here.
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

namespace {

float WrappedFully(float angle) {
    while (angle > kTwoPi) angle -= kTwoPi;
    while (angle < 0) angle += kTwoPi;
    return angle;
}

// Buildings rise out of the ground and then stand on it.
template <typename Building>
void Rise(Building& b, float dt) {
    const math::Vec3 p = b.position;
    if (p.y < 0)
        b.SetPosition(p.x, p.y + kRiseSpeed * dt, p.z);
    else if (p.y > 0)
        b.SetPosition(p.x, 0, p.z);
}

}  // namespace

void Game::ClientStep(float dt) {
    // The grid the map sized when it was loaded.
    const bool gridReady = map && spatialGrid.CellCount() == map->SpatialGridSize() * map->SpatialGridSize();
    for (Factory* f : factories) f->Update(dt);
    for (Mineral* m : minerals) m->Update(dt);
    for (Turret* t : turrets) {
        Rise(*t, dt);
        t->turretAngle = WrappedFully(t->turretAngle);
        TurnToward(t->turretAngle, t->aimAngle, 0.01f, 0.003f * dt);
        if (t->hitTimer > 0) t->hitTimer -= dt;
    }
    for (Crate* c : crates) c->Update(dt);
    for (Base* b : bases) {
        Rise(*b, dt);
        if (b->hitTimer > 0) b->hitTimer -= dt;
        for (size_t i = 0; i < b->doorOffset.size(); ++i) MoveSlidingDoor(b->doorOffset[i], b->doorSpeed[i], dt);
        b->turretAngle = WrappedFully(b->turretAngle);
        TurnToward(b->turretAngle, b->aimAngle, 0.02f, 0.009f * dt);
    }
    UpdateFloatingTexts(dt);
    // The host's event ends a projectile's flight, never a collision here.
    for (Projectile* p : projectiles) UpdateProjectile(*p, dt);
    for (Tank* t : tanks) {
        t->Move(dt);
        if (gridReady) spatialGrid.Update(*t);
        // Walls, contacts, pick-ups and doors belong to a map.
        if (map) {
            MoveTank(*t, dt);
            UpdateBaseDoors(*t);
        }
    }
    for (Ship* s : ships) {
        s->heading = WrappedFully(s->heading);
        if (gridReady) spatialGrid.Update(*s);
        TurnToward(s->heading, s->targetHeading, 0.01f, 0.25f * s->speed * dt);
        const math::Vec3 p = s->position - s->velocity * dt;
        s->SetPosition(p.x, p.y, p.z);
    }
}
