// A weapon record and the table of the twelve records the game fires from.
#pragma once
#include <array>
#include <string>

struct WeaponDef {
    int kind = 0;  // the record's index in the weapon table
    int shipDamage = 0;
    int tankDamage = 0;
    int buildingDamage = 0;
    int reload = 0;
    float speed = 0;
    std::string name;
    int icon = 0;          // texture-table index of the HUD icon
    int modelBase = 0;     // model-table index of the first tank model carrying it; the colour is added
    int seventhValue = 0;  // the AI's rank of the weapon
    int ammunition = 0;

    WeaponDef() = default;
    WeaponDef(int kind, std::string name, int ammunition, int shipDamage, int tankDamage, int buildingDamage,
              int reload, float speed, int seventhValue, int icon, int modelBase)
        : kind(kind), shipDamage(shipDamage), tankDamage(tankDamage), buildingDamage(buildingDamage),
          reload(reload), speed(speed), name(std::move(name)), icon(icon), modelBase(modelBase),
          seventhValue(seventhValue), ammunition(ammunition) {}

    bool operator==(const WeaponDef&) const = default;
};

// Records 0 to 9 come from the tuning file; 10 and 11 stay empty.
constexpr int kWeaponTableSize = 12;
constexpr int kTunedWeaponCount = 10;
using WeaponTable = std::array<WeaponDef, kWeaponTableSize>;
