// The balance values of the tuning file: prices, hit points, ranges, timings and tank motion.
#pragma once

struct GameSettings {
    int TurretCost = 0;
    int MagnetTowerCost = 0;
    int ResearchTurretsCost = 0;
    int ResearchMagnetCost = 0;
    int ShipSpeed1Cost = 0;
    int ShipSpeed2Cost = 0;
    int ShipFirepower1Cost = 0;
    int ShipFirepower2Cost = 0;
    int ShipHp = 0;
    int TurretHpPerLevel = 0;
    int MagnetTowerHp = 0;
    int BaseHp = 0;
    int FactoryHp = 0;
    int MagnetFieldStrength = 0;
    int BaseRange = 0;
    int TurretRange = 0;
    int FactoryBuildTime = 0;
    int Firepower1Cost = 0;
    int Firepower2Cost = 0;
    int ArmorCost = 0;
    int CrateInterval = 0;
    float TankAcceleration = 0;
    float TankMaxSpeed = 0;

    bool operator==(const GameSettings&) const = default;
};
