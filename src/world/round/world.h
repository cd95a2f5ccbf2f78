// The world of a round: its map, its objects and controllers, the grid and fields over them, and
// the round's state that the rules read and write.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "world/map/game_map.h"
#include "world/objects/magnet_fields.h"
#include "world/objects/spatial_grid.h"
#include "world/rules/upgrade_menu_item.h"

class Base;
class Crate;
class Factory;
class FloatingText;
class Mineral;
class ParticleSystem;
class Projectile;
class Ship;
class Tank;
class TankController;
class Turret;
class Volcano;

class World : public MapOwner {
public:
    static constexpr int kUpgradeMenuItems = 15;
    static constexpr int kUnits = 8;

    World() = default;
    ~World() override = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::array<UpgradeMenuItem, kUpgradeMenuItems> upgradeMenu{};

    uint32_t roundStartTick = 0;  // tick-count milliseconds

    float crateCountdown = 0;
    bool suddenDeath = false;
    int localTankId = -1;  // unit id of the tank this machine's main view follows
    Tank* localTank = nullptr;

    // --- The objects, owned. The tank index is the network unit id; controllers follow the tanks.
    std::list<ParticleSystem*> particles;
    std::list<Turret*> turrets;
    std::vector<Tank*> tanks;
    std::list<Ship*> ships;
    std::list<Projectile*> projectiles;
    std::vector<Volcano*> volcanoes;
    std::list<Mineral*> minerals;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    std::list<FloatingText*> floatingTexts;
    std::vector<TankController*> controllers;
    std::list<Crate*> crates;

    // The map's N x N cells of listed objects (rebuilt with each round).
    SpatialGrid spatialGrid;
    // Per team, the magnetic force of the other teams' towers per walk-grid cell.
    MagnetFields magnetFields;
    GameMap* map = nullptr;

    int campaignLevel = 0;  // 0 outside campaigns
    bool missionWon = false;
    bool roundOver = false;  // stops the world step and shows the victory line
    std::array<float, kUnits> score{};
    bool teamGame = false;
    std::array<int, 4> tanksPerTeam{2, 2, 2, 2};
    std::array<int, kUnits> teamDefaultWeapon{};  // weapon-table index, by colour
};
