#include "settings.h"

#include "platform/os/numbers.h"

namespace makedata {

namespace {

struct Weapon {
    const char* label;  // the block's label prefix in the file
    int shipDamage, tankDamage, buildingDamage, reload, ammunition;
    float speed;
    int rank;  // the AI's preference when choosing crates
};

// In table order: records 0 to 9. Reloads in tick units (240 a second), speeds in units per
// tick unit; a shot flies for 1000 tick units (flames for 100), so its reach is speed x 1000.
constexpr Weapon kWeapons[10] = {
    {"Cannon", 20, 12, 10, 90, 0, 0.6f, 1},
    {"ShipCannon", 10, 5, 4, 200, 0, 0.5f, 0},
    {"TurretCannon", 15, 10, 5, 150, 0, 0.6f, 0},
    {"BaseMissile", 30, 15, 10, 300, 0, 0.5f, 0},
    {"Rocket", 50, 35, 50, 180, 10, 0.5f, 5},
    {"Shotgun", 8, 4, 3, 160, 12, 0.5f, 2},
    {"Nuke", 200, 150, 300, 600, 2, 0.25f, 7},
    {"Gatling", 6, 3, 3, 18, 150, 0.7f, 3},
    {"Flamethrower", 2, 1, 1, 16, 90, 0.5f, 4},
    {"Homing", 30, 25, 20, 240, 8, 0.4f, 6},
};

}  // namespace

std::string GameSettingsText() {
    struct Value {
        const char* label;
        int value;
    };
    const Value values[21] = {
        {"TurretCost", 10},          {"MagnetTowerCost", 15},  {"ResearchTurretsCost", 20}, {"ResearchMagnetCost", 30},
        {"ShipSpeed1Cost", 25},      {"ShipSpeed2Cost", 40},   {"ShipFirepower1Cost", 30},  {"ShipFirepower2Cost", 50},
        {"ShipHp", 30},              {"TurretHpPerLevel", 60}, {"MagnetTowerHp", 80},       {"BaseHp", 1000},
        {"FactoryHp", 400},          {"MagnetFieldStrength", 300}, {"BaseRange", 60},       {"TurretRange", 45},
        {"FactoryBuildTime", 4600},  {"Firepower1Cost", 25},   {"Firepower2Cost", 40},      {"ArmorCost", 25},
        {"CrateInterval", 4800},
    };
    std::string out = "Version 1.1\n";
    for (const Value& v : values) out += os::FormatC("%s %d\n", v.label, v.value);
    for (const Weapon& w : kWeapons) {
        out += os::FormatC("%sShipDamage %d\n", w.label, w.shipDamage);
        out += os::FormatC("%sTankDamage %d\n", w.label, w.tankDamage);
        out += os::FormatC("%sBuildingDamage %d\n", w.label, w.buildingDamage);
        out += os::FormatC("%sReload %d\n", w.label, w.reload);
        out += os::FormatC("%sAmmunition %d\n", w.label, w.ammunition);
        out += os::FormatC("%sSpeed %g\n", w.label, static_cast<double>(w.speed));
        out += os::FormatC("%sRank %d\n", w.label, w.rank);
    }
    const char* colours[8] = {"Green", "Blue", "Red", "Yellow", "Orange", "Purple", "Silver", "Cyan"};
    for (const char* colour : colours) out += os::FormatC("%sDefaultWeapon Cannon\n", colour);
    out += "TankAcceleration 0.002\n";
    out += "TankMaxSpeed 0.15\n";
    return out;
}

}  // namespace makedata
