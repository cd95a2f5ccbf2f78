/*
 * Turns the balance built into the game into label-and-value text. A single tuning object supplies
 * the numbers: the integer settings come first, then a block of lines per weapon, the colours'
 * default weapons and two tank movement values. Labels are paired with weapon records by index
 * alone, so the label table has to stay in record order.
 */
#include "settings.h"

#include "platform/os/numbers.h"
#include "world/tuning/tuning_file.h"

namespace makedata {

namespace {

// Each weapon block's label prefix, records 0 to 9.
constexpr const char* kWeaponLabels[kTunedWeaponCount] = {
    "Cannon", "ShipCannon", "TurretCannon", "BaseMissile", "Rocket", "Shotgun", "Nuke", "Gatling", "Flamethrower", "Homing",
};

}  // namespace

std::string GameSettingsText() {
    // The file carries the balance the game has built in.
    const TuningFile& builtIn = BuiltInTuning();
    const GameSettings& s = builtIn.tuning.settings;
    struct Value {
        const char* label;
        int value;
    };
    // The size is written out, so a new setting needs a new count too; a count above the number of
    // rows would leave a null label for the %s below.
    const Value values[21] = {
        {"TurretCost", s.TurretCost},
        {"MagnetTowerCost", s.MagnetTowerCost},
        {"ResearchTurretsCost", s.ResearchTurretsCost},
        {"ResearchMagnetCost", s.ResearchMagnetCost},
        {"ShipSpeed1Cost", s.ShipSpeed1Cost},
        {"ShipSpeed2Cost", s.ShipSpeed2Cost},
        {"ShipFirepower1Cost", s.ShipFirepower1Cost},
        {"ShipFirepower2Cost", s.ShipFirepower2Cost},
        {"ShipHp", s.ShipHp},
        {"TurretHpPerLevel", s.TurretHpPerLevel},
        {"MagnetTowerHp", s.MagnetTowerHp},
        {"BaseHp", s.BaseHp},
        {"FactoryHp", s.FactoryHp},
        {"MagnetFieldStrength", s.MagnetFieldStrength},
        {"BaseRange", s.BaseRange},
        {"TurretRange", s.TurretRange},
        {"FactoryBuildTime", s.FactoryBuildTime},
        {"Firepower1Cost", s.Firepower1Cost},
        {"Firepower2Cost", s.Firepower2Cost},
        {"ArmorCost", s.ArmorCost},
        {"CrateInterval", s.CrateInterval},
    };
    std::string out = "Version 1.1\n";
    for (const Value& v : values) out += os::FormatC("%s %d\n", v.label, v.value);
    // Prefix and suffix join into one label: k = 5 gives "ShotgunShipDamage", "ShotgunTankDamage"
    // and so on.
    for (int k = 0; k < kTunedWeaponCount; ++k) {
        const WeaponDef& w = builtIn.tuning.weapons[size_t(k)];
        const char* label = kWeaponLabels[k];
        out += os::FormatC("%sShipDamage %d\n", label, w.shipDamage);
        out += os::FormatC("%sTankDamage %d\n", label, w.tankDamage);
        out += os::FormatC("%sBuildingDamage %d\n", label, w.buildingDamage);
        out += os::FormatC("%sReload %d\n", label, w.reload);
        out += os::FormatC("%sAmmunition %d\n", label, w.ammunition);
        // %g drops trailing zeros, so 2.5 is written as 2.5 and 3.0 as 3.
        out += os::FormatC("%sSpeed %g\n", label, static_cast<double>(w.speed));
        out += os::FormatC("%sRank %d\n", label, w.seventhValue);
    }
    const char* colours[8] = {"Green", "Blue", "Red", "Yellow", "Orange", "Purple", "Silver", "Cyan"};
    for (size_t c = 0; c < 8; ++c) {
        const int weapon = builtIn.defaultWeapons[c];
        // The value is the weapon record's own name, not its prefix from kWeaponLabels.
        out += os::FormatC("%sDefaultWeapon %s\n", colours[c], builtIn.tuning.weapons[size_t(weapon)].name.c_str());
    }
    out += os::FormatC("TankAcceleration %g\n", static_cast<double>(s.TankAcceleration));
    out += os::FormatC("TankMaxSpeed %g\n", static_cast<double>(s.TankMaxSpeed));
    return out;
}

}  // namespace makedata
