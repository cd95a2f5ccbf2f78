// A building that produces an armed ship for its team every build period. It stands on a
// trapezoid footprint turned by its yaw, rises out of the ground when made, and opens its door
// shortly before each ship is ready.
#pragma once
#include <array>

#include "world/objects/game_object.h"

class Factory : public GameObject {
public:
    static constexpr float kFirstShipTime = 200;  // also how long before a ship the door opens
    static constexpr float kHitTime = 400;

    // The body and door models of colour `colour`'s factory from the model table.
    static std::array<Model*, 2> TableModels(int colour);

    Factory(Model* body, Model* door, float x, float y, float z, float yaw, int team, int colour, GameMap* map,
            int hp, int buildTime, int owner);

    // The position, the footprint's corners and a ground box of +-10.
    void PlaceFootprint(float x, float y, float z);
    bool HitTest(float x, float y, float z) const override;
    // The body turned by the yaw, and the door at its offset.
    void Render(float dx, float dy, float dz) override;
    // The world step has built the ship: the next one comes after the build period.
    void RestartBuild();
    // Rising, hit timer, door and the build countdown.
    void Update(float dt);

    float doorOffset = 0;  // 0 closed down to -4 open
    float doorSpeed = 0;   // 0 at rest, -0.01 opening, +0.01 closing
    std::array<math::Vec3, 4> corners;  // the footprint in world coordinates (x and z)
    float buildPeriod;
    int hp;
    float hitTimer = 0;
    float yaw;
    float countdown = kFirstShipTime;  // time to the next ship
    bool untextured = false;
    bool ready = false;    // a ship is ready to be built
    bool removed = false;  // taken out of play by the world step
    int killer = 0;        // owner id of the object whose hit destroyed it
    bool selected = false;  // level editor only
};
