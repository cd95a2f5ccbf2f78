// A gold nugget. Volcanoes throw nuggets, which fly, bounce off the edges of a bounded map or wrap
// around, and come to rest; destroyed buildings drop nuggets. Only nuggets at rest are collected.
#pragma once
#include "world/objects/game_object.h"

class Volcano;

class Mineral : public GameObject {
public:
    struct AtRest {};

    // A nugget thrown by `source` (or by nothing): it spins and flies up and sideways, and the
    // source counts it among its nuggets out.
    Mineral(GameMap* map, Model* model, Volcano* source, float x, float y, float z);
    // MineralAtRest: a dropped nugget, turned at random and still; it falls to the ground in its
    // first updates.
    Mineral(AtRest, GameMap* map, Model* model, float x, float y, float z);

    // Flight, bounce or wrap, gravity, spin and landing.
    void Update(float dt);
    bool HitTest(float x, float y, float z) const override { return HitTestBoxRadius(x, y, z); }
    void Render(float dx, float dy, float dz) override;

    Volcano* source = nullptr;  // not owned
    math::Vec3 orientation;     // angles about x, y and z
    math::Vec3 spin;            // change of the orientation per update
    bool atRest = false;        // landed and still: it can be collected
    bool landed = false;        // set in the update it lands in; the world step clears it

private:
    Mineral(GameMap* map, Model* model, float x, float y, float z);
};
