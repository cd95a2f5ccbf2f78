// A team's home: a square walled enclosure with four sliding doors and a rocket turret on top that
// aims at the nearest visible enemy in range. It rises out of the ground when it is made.
#pragma once
#include <array>
#include <list>
#include <vector>

#include "world/objects/game_object.h"

class Factory;
class Ship;
class Tank;
class Turret;

class Base : public GameObject {
public:
    static constexpr float kThreat = 8.0f;
    static constexpr float kRescanPeriod = 400;
    static constexpr float kHitTime = 400;

    // The six models: the rocket turret, the body and doors 0 to 3.
    using Models = std::array<Model*, 6>;
    // The models of colour `colour`'s base from the model table (no body for a colour outside 0-7).
    static Models TableModels(int colour);

    Base(const Models& models, float x, float y, float z, int team, int colour, GameMap* map, int hp, int range,
         int owner);

    // The position, and a ground box of +-10 around it.
    void SetPosition(float x, float y, float z);
    // The solid walls, with the openings of the open doors.
    bool HitTest(float x, float y, float z) const override;
    // The body, the rocket turret turned by its angle and the doors at their offsets.
    void Render(float dx, float dy, float dz) override;
    // The enclosure's whole 12 x 12 square.
    bool InBox(float x, float y, float z) const;
    // InBox at the point and, on a wrap-around map, at its images: the base as a solid block for
    // placement and line of sight. (GameObject::HitTestWrapped, through HitTest, has the doors.)
    bool HitTestWrapped(float x, float y, float z) const;
    // Door i (0 the -z side, 1 -x, 2 +z, 3 +x) starts opening.
    void OpenDoor(int i);
    // Opens the doors that a tank of the base's team comes up to, unless its upgrade menu is
    // engaged: those within 9 units in front of which it stands. Other teams' tanks open nothing.
    void OpenDoorsFor(const Tank& tank);
    bool DoorOpen(int i) const { return doorOffset[size_t(i)] < -3; }
    // A target is set, the rocket has reloaded and the turret points at the target.
    bool ReadyToFire() const;
    // Rising, timers, doors, the target search and the turret's turn.
    void Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                const std::list<Ship*>& ships, const std::vector<Factory*>& factories);

    float rescanTimer = 0;
    int hp;
    float hitTimer = 0;     // set by the game on a hit, counts down
    float turretAngle = 0;  // the turret faces (sin a, cos a)
    float aimAngle = 0;
    float sentAim = 0;  // aimAngle as last sent to the clients
    float reload = 0;
    GameObject* target = nullptr;
    bool untextured = false;
    bool removed = false;  // taken out of play by the game
    std::array<float, 4> doorSpeed{};   // 0 at rest, -0.01 opening, +0.01 closing
    std::array<float, 4> doorOffset{};  // 0 closed down to -4 open
    bool selected = false;              // level editor only

private:
    GameObject* FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                           const std::list<Ship*>& ships, const std::vector<Factory*>& factories) const;
};
