// Every tank's controller: the player's economy and build state, and for a computer player the AI.
#pragma once

class Tank;

class TankController {
public:
    bool isAi = false;       // a computer player drives the tank
    int upgradeCursor = 0;   // the selected upgrade-menu entry; 0 means the menu is closed
    Tank* tank = nullptr;    // the controlled tank
    int lifeValue = 100;     // a full tank's hit points are half of it
};
