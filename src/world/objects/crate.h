// A weapon crate: it rises out of the ground where the world step placed it, a tank that drives
// onto it takes its weapon, and a blast destroys it.
#pragma once
#include "world/objects/game_object.h"
#include "world/tuning/weapon_def.h"

class Crate : public GameObject {
public:
    // Below this height a crate cannot be touched.
    static constexpr float kBuried = -3;

    Crate(GameMap* map, const WeaponDef& weapon, float x, float y, float z);

    // Rises until it reaches the ground.
    void Update(float dt);
    bool HitTest(float x, float y, float z) const override;
    void Render(float dx, float dy, float dz) override;

    WeaponDef weapon;  // what it gives
    float yaw;         // fixed turn of the model
};
