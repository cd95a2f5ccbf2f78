// A stationary object of the map that erupts at random intervals; at each eruption the world step
// throws out a gold nugget above it. It cannot be destroyed.
#pragma once
#include "world/objects/game_object.h"

class Volcano : public GameObject {
public:
    static constexpr float kPeriod = 1000;

    // The first eruption comes within one period.
    Volcano(GameMap* map, Model* model, float yaw, float x, float y, float z);

    bool HitTest(float x, float y, float z) const override { return HitTestBoxRadius(x, y, z); }
    // The position, and the ground box of +-5 around it.
    void SetPosition(float x, float y, float z);
    void Render(float dx, float dy, float dz) override;
    void Update(float dt);
    bool IsReady() const { return eruptionTimer <= 0; }
    // The next eruption comes one to two periods later.
    void Rearm();

    float eruptionTimer;
    float period = kPeriod;
    int goldCount = 0;  // nuggets it threw that are still in the world
    float yaw;
    float animationTime = 0;  // the world step takes a smoke puff's share from it
    bool untextured = false;
    bool selected = false;  // level editor only
};
