// The base of every object that lives in the world and takes part in collisions.
#pragma once
#include "platform/math/vector.h"

class GameObject {
public:
    math::Vec3 position;
    int team = 0;    // 0-7; the colour outside team games
    int colour = 0;  // 0-7
    int id = 0;      // unique id; a tank's is its unit id
};

// The next unique object id. A round start resets it; a network client moves it into its own range.
extern int ObjectIdCounter;
