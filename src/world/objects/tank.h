// The tank each colour drives, human or computer: its motion from a control vector, its push-back
// from walls and other objects, its hit test and its leaning model.
#pragma once
#include <cstdint>

#include "world/objects/game_object.h"
#include "world/tuning/weapon_def.h"

class Base;
class TankController;

class Tank : public GameObject {
public:
    static constexpr float kRadius = 1.9f;
    static constexpr float kRideHeight = 1.1f;
    static constexpr float kFullHp = 50;

    // A tank at (x, 1.1, z) facing `heading`; y is not used. Its model comes with SetWeapon.
    Tank(GameMap* map, float x, float y, float z, int colour, int team, float heading);

    // Takes a copy of the weapon and the colour's tank model that carries it.
    void SetWeapon(const WeaponDef& weapon);
    // Build mode 0-2; other values are ignored.
    void SetMode(int m);
    int GetMode() const { return mode; }

    // One integration step: reload, healing in the upgrade menu, thrust, speed limit, drag, turn.
    void Move(float dt);
    // Pushes the tank out of walls and bounces it off them.
    void CollideWithMap();
    // Pushes the tank out of another object.
    void CollideWithObjects(const GameObject& other);
    // Whether the tank's probe circle touches the other object.
    bool Touches(const GameObject& other) const;

    bool HitTest(float x, float y, float z) const override;
    // Turned by its heading and leaning a fifth of a radian per unit of thrust.
    void Render(float dx, float dy, float dz) override;

    int mode = 0;
    float heading = 0;  // the tank faces (-sin h, -cos h)
    float turn = 0;     // turn input; the heading changes by dt * turn * 0.01 a step
    math::Vec3 control;  // thrust, in world axes; it also leans the model
    WeaponDef weapon;
    float hp = kFullHp;                    // 0 or less means destroyed
    TankController* controller = nullptr;  // not owned
    float reloadTimer = 0;
    uint32_t respawnTick = 0;        // 0 in play; else the tick (ms) it waits for at its base
    double modeSwitchCooldown = 0;
    bool menuOpen = false;       // inside a base of its team with the upgrade menu engaged
    bool menuDismissed = false;  // the menu stays closed until the tank leaves its bases
    Base* base = nullptr;        // the base it last respawned at or entered; not owned
    int killer = 0;              // owner id of the projectile that destroyed it
    int replicatedState = 0;     // weapon, mode and base flags as last sent to the clients
    bool selected = false;       // level editor only

private:
    // Pushes the point c out of whatever `blocked` reports along the probe circle and at the
    // nose, each probe seeing the point as the earlier ones moved it; false when nothing moved.
    template <typename Blocked>
    bool PushOut(math::Vec3& c, Blocked blocked) const;
};
