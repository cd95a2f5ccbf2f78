// Every tank's controller: the player's economy and build state, and for a computer player the AI.
#pragma once

class GameMap;
class GameObject;
class Tank;
struct WeaponDef;

class TankController {
public:
    TankController() = default;
    // The controller of a tank, driven by the AI or by a player.
    TankController(Tank* tank, bool isAi, GameMap* map);
    // Gives the tank a copy of the weapon, and the controller its ammunition.
    void SetWeapon(const WeaponDef& weapon);
    // Adds a placed turret, magnetic tower or base to the AI's danger maps.
    void AddDanger(const GameObject* object);

    GameObject* target = nullptr;  // what the AI aims at
    bool isAi = false;       // a computer player drives the tank
    float gold = 0;          // spendable gold
    int upgradeCursor = 0;   // the selected upgrade-menu entry; 0 means the menu is closed
    float menuRepeat = 0;    // upgrade-menu navigation repeat, in ticks
    Tank* tank = nullptr;    // the controlled tank
    int ammo = 0;            // shots left of the current weapon
    bool turretsResearched = false;
    bool magnetResearched = false;
    int shipSpeedLevel = 0;      // 0 to 2
    int shipFirepowerLevel = 0;  // 0 to 2
    int armourLevel = 0;         // of the turrets it builds
    int firepowerLevel = 0;      // of the turrets it builds
    int lifeValue = 100;     // a full tank's hit points are half of it
    bool suddenDeath = false;  // the round is in sudden death
    int personality = 0;       // the computer player's PlayerKind, 1 (easy) to 4 (hard)
};
