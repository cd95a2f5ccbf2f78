// Everything that flies: tank shells and the special weapons, ship and turret shells, and the
// guided missiles of bases and of the homing weapon. Projectiles cannot be hit and are not kept
// in the spatial grid; their grid cell only serves the searches of their collision test.
#pragma once
#include "world/objects/game_object.h"

class Projectile : public GameObject {
public:
    // Weapon kinds, the weapon-table indices of what fires them.
    static constexpr int kCannon = 0, kShipGun = 1, kTurretGun = 2, kBaseMissile = 3, kRocket = 4, kShotgun = 5,
                         kNuke = 6, kGatling = 7, kFlamethrower = 8, kHoming = 9;
    static constexpr float kMaxAge = 1000;
    static constexpr float kFlameAge = 100;

    // The team is the firer's when there is one (a client's copy of a shot has none). The model
    // is the weapon kind's, in the colour.
    Projectile(GameMap* map, int weaponKind, int colour, float yaw, float x, float y, float z, float vx, float vy,
               float vz, int tankDamage, int shipDamage, int buildingDamage, const GameObject* firer,
               GameObject* target, bool homing, int owner);

    // The position only.
    void SetPosition(float x, float y, float z) { position = {x, y, z}; }
    // Guided steering, flight, skimming the ground, the rocket's spin and the nuke's dive.
    void Update(float dt);
    // Too old, or inside a wall.
    bool IsExpired() const;
    // Whether the projectile lies in the object (across the seam as well); never in its firer.
    bool HitsTank(const GameObject& o) const;
    bool HitTest(float, float, float) const override { return false; }
    // Missiles, rockets and nukes turned by their roll, pitch and yaw; shells unturned.
    void Render(float dx, float dy, float dz) override;
    // Whether `o` is the object that fired the projectile.
    bool FiredBy(const GameObject& o) const { return &o == firer && o.id == firerId; }

    GameObject* target;  // what a guided projectile steers to; cleared when it dies
    bool homing;
    int tankDamage, shipDamage, buildingDamage;
    int weaponKind;
    float trailTimer = 0;  // dt toward the next smoke puff
    float age = 0;
    double speed;  // length of the velocity at firing
    float yaw;
    float roll = 0;
    float pitch = 0;

private:
    // The firer is only compared, never followed: it may be gone while the projectile flies.
    // Its id tells it from a later object at the same address.
    const GameObject* firer;
    int firerId;
};
