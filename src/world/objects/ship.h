// An armed hovercraft that a factory builds for its team. It wanders, turns and thrusts along its
// heading, picks the nearest visible enemy in its search range (or else the nearest gold nugget),
// turns to face it and raises its fire flag when aligned; walls and objects push it back.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "world/objects/game_object.h"

class Base;
class Factory;
class Mineral;
class Tank;
class Turret;

class Ship : public GameObject {
public:
    static constexpr float kBumpCooldown = 300;
    static constexpr float kNoThrustCooldown = 200;  // no thrust while the cooldown is at least this
    static constexpr int kKinds = 3;

    // The kind is held to 0-2. The heading is brought into [0, 2 pi) and becomes the target heading.
    Ship(GameMap* map, Model* model, float x, float y, float z, int colour, int team, float heading, float speed,
         int shipKind, int hp, int baseReload, int owner);

    // The position brought into a wrap-around map, a ground box of +-2 and the footprint probes.
    void SetPosition(float x, float y, float z);
    // Inside the box, then inside the footprint triangle of the three probes.
    bool HitTest(float x, float y, float z) const override;
    void Render(float dx, float dy, float dz) override;
    // Any probe point lies in the object (across the seam as well).
    bool ProbesHit(const GameObject& object) const;
    // The largest ground offset of a probe from the position, on either axis.
    float ProbeReach() const;
    // Pushes the ship out of walls, and off a map without wrap-around; a bump turns it away.
    void PushOutOfWalls();
    // Pushes the ship out of the object; a bump into anything but its target turns it away.
    void PushOutOfObject(const GameObject& object);
    // After a shot: the reload of its kind and the next shot of its cycle.
    void ResetReload();
    // Wandering, turning, thrust and drift, and every so often the target search.
    void Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                const std::list<Base*>& bases, const std::list<Ship*>& ships, const std::vector<Factory*>& factories,
                const PooledList<Mineral*>& gold);

    float reload = 0;
    int baseReload;  // before the kind's factor
    float heading;   // the ship faces and moves along (-sin h, -cos h)
    int hp;
    float targetHeading;
    float cooldown = 0;  // after a bump
    float wanderTimer;   // time to the next wander and target search
    double age = 0;
    float searchRange;
    bool fire = false;  // aligned on a target with the reload done; the world step reads and clears it
    bool moving = false;
    GameObject* target = nullptr;
    bool targetIsBuilding = false;
    bool targetIsGold = false;
    float speed;
    std::array<math::Vec3, 3> probes;  // footprint corners from the position (x and z)
    int shipKind;
    int shotIndex = 0;  // cycles 0 .. shipKind
    int killer = 0;     // owner id of the object whose hit destroyed it
    uint32_t lastRefresh;  // tick (ms) at creation and at every snapshot that moved it on a client

private:
    // A bump: a pause in the thrust, no target and a new random heading.
    void Bump();
    void FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets, const std::list<Base*>& bases,
                    const std::list<Ship*>& ships, const std::vector<Factory*>& factories,
                    const PooledList<Mineral*>& gold);
};
