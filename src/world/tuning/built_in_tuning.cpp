// The shipped balance, built in: the values in force before any tuning file is read and when a
// file is refused. The data set writes "GameSettings.txt" from these same values.
#include "world/tuning/tuning_file.h"

namespace {

struct WeaponValues {
    int shipDamage, tankDamage, buildingDamage, reload, ammunition;
    float speed;
    int rank;
};

// Records 0 to 9: the tanks' cannon, the ship, turret and base cannons, then the crates' weapons.
// Reloads in tick units (240 a second), speeds in units per tick unit; a shot flies for 1000
// tick units (flames for 100), so its reach is speed x 1000.
constexpr WeaponValues kWeapons[kTunedWeaponCount] = {
    {20, 12, 10, 90, 0, 0.6f, 1},   {10, 5, 4, 200, 0, 0.5f, 0},      {15, 10, 5, 150, 0, 0.6f, 0},
    {30, 15, 10, 300, 0, 0.5f, 0},  {50, 35, 50, 180, 10, 0.5f, 5},   {8, 4, 3, 160, 12, 0.5f, 2},
    {200, 150, 300, 600, 2, 0.25f, 7}, {6, 3, 3, 18, 150, 0.7f, 3},   {2, 1, 1, 16, 90, 0.5f, 4},
    {30, 25, 20, 240, 8, 0.4f, 6},
};

TuningFile Build() {
    TuningFile file;
    GameSettings& s = file.tuning.settings;
    s.TurretCost = 10;
    s.MagnetTowerCost = 15;
    s.ResearchTurretsCost = 20;
    s.ResearchMagnetCost = 30;
    s.ShipSpeed1Cost = 25;
    s.ShipSpeed2Cost = 40;
    s.ShipFirepower1Cost = 30;
    s.ShipFirepower2Cost = 50;
    s.ShipHp = 30;
    s.TurretHpPerLevel = 60;
    s.MagnetTowerHp = 80;
    s.BaseHp = 1000;
    s.FactoryHp = 400;
    s.MagnetFieldStrength = 300;
    s.BaseRange = 60;
    s.TurretRange = 45;
    s.FactoryBuildTime = 4600;
    s.Firepower1Cost = 25;
    s.Firepower2Cost = 40;
    s.ArmorCost = 25;
    s.CrateInterval = 4800;
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    for (int k = 0; k < kTunedWeaponCount; ++k) {
        const WeaponValues& w = kWeapons[k];
        file.tuning.weapons[size_t(k)] = TunedWeapon(k, w.shipDamage, w.tankDamage, w.buildingDamage, w.reload,
                                                     w.ammunition, w.speed, w.rank);
    }
    file.defaultWeapons.fill(0);  // every colour starts with the cannon
    return file;
}

}  // namespace

const TuningFile& BuiltInTuning() {
    static const TuningFile file = Build();
    return file;
}
