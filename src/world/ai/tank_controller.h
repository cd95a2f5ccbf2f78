// Every tank's controller: the player's economy and build state, and for a computer player the AI.
#pragma once

class Tank;

class TankController {
public:
    bool isAi = false;       // a computer player drives the tank
    int upgradeCursor = 0;   // the selected upgrade-menu entry; 0 means the menu is closed
    Tank* tank = nullptr;    // the controlled tank
    int lifeValue = 100;     // a full tank's hit points are half of it
    float gold = 0;          // spendable gold
    int ammo = 1000000000;   // shots left of the current weapon
    bool turretsResearched = false;
    bool magnetResearched = false;
    int shipSpeedLevel = 0;      // 0-2
    int shipFirepowerLevel = 0;  // 0-2
    int armourLevel = 0;         // 0-1, of the turrets it builds
    int firepowerLevel = 0;      // 0-2, of the turrets it builds
    int sentChecksum = 0;        // ammunition and upgrades as last sent to the driving network player
};
