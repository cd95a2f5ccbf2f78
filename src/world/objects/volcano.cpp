/*
 * Counts down to a volcano's next eruption and draws its model; once run out, the timer stays at
 * or below zero until Rearm is called.
 */
#include "world/objects/volcano.h"

#include "shell/frand.h"

// The timer uses kPeriod because the member period is declared after it and is not yet initialised
// here.
Volcano::Volcano(GameMap* map, Model* model, float yaw, float x, float y, float z)
    : GameObject(map, 0), eruptionTimer(FRand() * kPeriod), yaw(yaw) {
    kind = ObjectKind::Volcano;
    models = {model};
    radius = 5;
    SetPosition(x, y, z);
}

void Volcano::SetPosition(float x, float y, float z) {
    position = {x, y, z};
    boxMin = {x - 5, 0, z - 5};
    boxMax = {x + 5, 0, z + 5};
}

void Volcano::Update(float dt) {
    animationTime += dt;
    if (eruptionTimer > 0) eruptionTimer -= dt;
}

void Volcano::Rearm() { eruptionTimer = (FRand() + 1) * period; }

void Volcano::Render(float dx, float dy, float dz) {
    DrawObjectModel(models[0], math::RotationY(yaw) * math::Translation(position + math::Vec3(dx, dy, dz)), untextured);
}
