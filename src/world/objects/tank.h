// The tank each colour drives, human or computer.
#pragma once
#include <cstdint>

#include "world/objects/game_object.h"

class TankController;

class Tank : public GameObject {
public:
    float hp = 0;                              // hit points; 0 or less means destroyed
    TankController* controller = nullptr;      // not owned
    uint32_t respawnTick = 0;                  // 0 in play; else the tick (ms) it waits for at its base
    bool menuOpen = false;                     // inside a base of its team with the upgrade menu engaged
    bool menuDismissed = false;                // the menu stays closed until the tank leaves its bases
};
