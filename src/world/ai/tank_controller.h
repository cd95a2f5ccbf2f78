// Every tank's controller: the player's economy and build state, and for a computer player the AI.
#pragma once
#include <list>
#include <vector>

#include "world/tuning/weapon_def.h"

class Base;
class Crate;
class Factory;
class GameObject;
class Mineral;
class Projectile;
class Ship;
class Tank;
class Turret;
class Volcano;

class TankController {
public:
    // Gives the tank a copy of the weapon, and the weapon's ammunition.
    void SetWeapon(const WeaponDef& weapon);
    // A stationary defence placed or removed: the AI's danger maps take it in or let it go.
    void AddDanger(const GameObject* object);
    void RemoveDanger(const GameObject* object);
    // The controller's part of a world step: the AI's decisions and steering, and a human's build
    // countdown.
    void UpdateAi(float dt, const std::list<Projectile*>& projectiles, const std::list<Turret*>& turrets,
                  const std::vector<Tank*>& tanks, const std::vector<Volcano*>& volcanoes,
                  const std::list<Mineral*>& gold, const std::list<Base*>& bases,
                  const std::vector<Factory*>& factories, const std::list<Ship*>& ships,
                  const std::list<Crate*>& crates);

    GameObject* target = nullptr;  // what the AI aims at
    bool isAi = false;       // a computer player drives the tank
    bool fire = false;       // the AI wants a shot; cleared by each shot the tank fires
    float gold = 0;
    int upgradeCursor = 0;   // the selected upgrade-menu entry; 0 means the menu is closed
    float buildTimer = 100;  // the tank may build while it is 0 or less
    Tank* tank = nullptr;    // the controlled tank
    int ammo = 1000000000;   // shots left of the current weapon
    bool turretsResearched = false;
    bool magnetResearched = false;
    int shipSpeedLevel = 0;
    int shipFirepowerLevel = 0;
    int armourLevel = 0;     // of the turrets it builds
    int firepowerLevel = 0;  // of the turrets it builds
    int lifeValue = 100;     // a full tank's hit points are half of it
};
