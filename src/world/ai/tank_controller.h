// Every tank's controller: the player's economy and build state (gold, upgrades, ammunition, the
// build countdown and the upgrade-menu cursor), and for a computer player the AI that drives the
// tank: danger maps of the stationary defences, a path over the map's waypoint graph, a goal, a
// target, purchases, building, aiming and the steering written into the tank's control vector.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <vector>

#include "platform/math/vector.h"
#include "world/objects/game_object.h"
#include "world/objects/tank.h"
#include "world/tuning/weapon_def.h"

class Base;
class Crate;
class Factory;
class GameMap;
class Mineral;
class Ship;
class Turret;
class Volcano;
struct NavNode;

class TankController {
public:
    // AI state codes (aiState).
    static constexpr int kStateIdle = 0;           // no particular goal
    static constexpr int kStateGathering = 1;      // gathering gold at the goal volcano
    static constexpr int kStateReset = 3;          // just reset: respawned or new
    static constexpr int kStateGoingHome = 5;      // driving home to an own base
    static constexpr int kStateAttackingBase = 6;  // attacking an enemy base
    static constexpr int kStateRaidingFactory = 7; // attacking an enemy factory
    static constexpr int kStateDefending = 8;      // defending an own base that enemy turrets besiege

    static constexpr int kFullAmmo = 1000000000;
    // Path search modes.
    static constexpr int kPlainPath = 0;
    static constexpr int kSafePath = 1;  // weighted by the enemy danger map

    // Takes the tank's colour, then Reset.
    TankController(Tank* tank, bool isAi, GameMap* map);

    // The controller of a new or respawned tank: build countdown 100, no research or levels, full
    // ammunition, state 3, fresh grids at the walk grid's size. Gold, colour, isAi, personality,
    // the map and the path stay.
    void Reset();
    // Arms the tank with a copy of the weapon and takes its ammunition.
    void SetWeapon(const WeaponDef& weapon);
    // The computer player's shopping on a visit to its base; `chance` raises the odds of ship
    // upgrades. The first argument is not used.
    void BuyUpgrades(int enemyTurrets, int chance);
    // A stationary defence placed or removed: its danger is added to or taken from the friendly or
    // enemy danger map, over the same cells.
    void AddDanger(const GameObject* object);
    void RemoveDanger(const GameObject* object);
    // A free cell near the tank, tried along `direction` and then in rings around it; the tank's
    // own cell when none is free.
    void FindFreeCell(int& row, int& column, const math::Vec3& direction) const;
    // Whether to build now (buildTimer = 0) and with which mode.
    void DecideBuild();
    // Turns the tank toward the target, with lead and aim error, and decides to fire.
    void AimAtTarget();
    // The pull toward the nearest better weapon crate or, failing that, the nearest gold nugget.
    math::Vec3 SteerToPickup(const PooledList<Mineral*>& gold, const std::list<Crate*>& crates,
                             const WeaponDef& weapon) const;
    // Marks the paths of incoming projectiles of other teams in freeGrid; whether any was marked.
    template <typename Projectiles>
    bool MarkProjectileDanger(const Projectiles& projectiles, float dt);

    // Objects of other teams, and objects of the tank's colour.
    template <typename Objects>
    int CountEnemies(const Objects& objects) const;
    template <typename Objects>
    int CountTeamMembers(const Objects& objects) const;

    // One world step of the computer player: stuck detection, decision rounds, aiming, dodging and
    // steering into the tank's control vector. A human's controller only counts its build
    // countdown down.
    template <typename Projectiles>
    void UpdateAi(float dt, const Projectiles& projectiles, const std::list<Turret*>& turrets,
                  const std::vector<Tank*>& tanks, const std::vector<Volcano*>& volcanoes,
                  const PooledList<Mineral*>& gold, const std::list<Base*>& bases,
                  const std::vector<Factory*>& factories, const std::list<Ship*>& ships,
                  const std::list<Crate*>& crates);
    // A decision round: goal, raids, attacks, going home, defence, the target and building.
    void Think(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
               const std::vector<Volcano*>& volcanoes, const std::list<Base*>& bases,
               const std::vector<Factory*>& factories, const std::list<Ship*>& ships);
    // The sum of the pushes and pulls of the objects around, the pickups and the path.
    math::Vec3 ComputeSteering(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
                               const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                               const std::list<Ship*>& ships, const PooledList<Mineral*>& gold,
                               const std::list<Crate*>& crates, const std::vector<Volcano*>& volcanoes);
    // Picks the volcano worth most above `threshold` as the goal and a path to it.
    void ChooseGoalPoint(const std::vector<Volcano*>& volcanoes, double threshold);
    // Picks a random enemy base to attack; nothing changes when there is none.
    void TargetEnemyBuilding(const std::list<Base*>& bases);
    // Replaces the path with one over the waypoint graph from the node of `from` to the node of
    // `to`; keeps the old one when both are the same node or the map has no waypoints.
    void FindPath(const math::Vec3& from, const math::Vec3& to, int mode);

    // The personality-1 tanks' shared wobble starts afresh, as at program start.
    static void ResetSharedWobble();

    // Cell of a position in the grids, rounded; false when it lies outside them.
    bool CellOf(float x, float z, int& row, int& column) const;
    size_t CellIndex(int row, int column) const { return size_t(row) * size_t(gridCols) + size_t(column); }
    bool InGrid(int row, int column) const { return row >= 0 && row < gridRows && column >= 0 && column < gridCols; }
    float EnemyDangerAt(int row, int column) const { return enemyDanger[CellIndex(row, column)]; }
    float FriendlyDangerAt(int row, int column) const { return friendlyDanger[CellIndex(row, column)]; }
    uint8_t FreeAt(int row, int column) const { return freeGrid[CellIndex(row, column)]; }

    int gridRows = 0, gridCols = 0;  // the walk grid's size at the last reset
    float thinkTimer = 0;            // tick units to the next decision round
    GameMap* map;
    std::vector<uint8_t> freeGrid;  // 1 walkable, 0 blocked, 2 on an incoming projectile's path
    math::Vec3 lastPosition;        // where the stuck detector measures from
    math::Vec3 escapePoint;         // where a stuck tank flees to (x and z)
    Volcano* goalObject = nullptr;  // the volcano whose gold it gathers
    bool escaping = false;
    double stuckTime = 0;  // near lastPosition; counts down from 300 while escaping
    double aimError = 0;   // radians added to the aim after each aligned shot
    bool aimErrorOn = false;
    std::vector<float> enemyDanger;     // other teams' stationary defences, per cell
    std::vector<float> friendlyDanger;  // the own team's
    GameObject* target = nullptr;
    int aiState = kStateReset;
    math::Vec3 goalPoint;
    bool isAi;
    bool fire = false;  // the AI wants a shot; the tank update reads and clears it
    int colour = 0;
    float gold = 0;
    int upgradeCursor = 0;  // the selected upgrade-menu entry; 0 means the menu is closed
    float menuRepeat = 0;
    float buildTimer = 100;  // the tank may build while it is 0 or less
    Tank* tank;              // the controlled tank; not owned
    int ammo = kFullAmmo;    // shots left of the current weapon
    // The upgrades, in this order and these widths (the network copies them as one block).
    bool turretsResearched = false;
    bool magnetResearched = false;
    int shipSpeedLevel = 0;      // 0-2
    int shipFirepowerLevel = 0;  // 0-2
    int armourLevel = 0;         // of the turrets it builds
    int firepowerLevel = 0;      // of the turrets it builds
    float dodgeTimer = 0;
    int lifeValue = 100;  // a full tank's hit points are half of it
    bool suddenDeath = false;
    int personality = 0;  // PlayerKind 1-4: 1 easy, 2 and 3 medium, 4 hard
    int sentChecksum = 0;
    std::deque<NavNode*> path;  // waypoints still to visit, front first

    // How the free grid is kept from step to step. Full is the plain upkeep (the whole 41 x 41
    // window copied from the walk grid in every step, the whole 5 x 5 square of every point of a
    // shot's way marked); Incremental, the default, touches only what the marks changed and gives
    // the same grid. Set before the controllers are made: the checks compare one with the other.
    enum class FreeGridUpkeep { Incremental, Full };
    static FreeGridUpkeep freeGridUpkeep;

private:
    // Per row of the free grid, the columns first..last that may hold marks (first > last: none).
    // Every cell outside them equals the walk grid, so a refresh copies only what lies within.
    struct MarkedColumns {
        int32_t first = INT32_MAX, last = INT32_MIN;
    };
    std::vector<MarkedColumns> markedColumns_;

    // Steps of UpdateAi up to the scaled steering vector; nothing when the step ends early.
    std::optional<math::Vec3> SteeringForStep(float dt, const std::list<Turret*>& turrets,
                                              const std::vector<Tank*>& tanks,
                                              const std::vector<Volcano*>& volcanoes,
                                              const PooledList<Mineral*>& gold, const std::list<Base*>& bases,
                                              const std::vector<Factory*>& factories,
                                              const std::list<Ship*>& ships, const std::list<Crate*>& crates);
    // Dodging or the wobble, then the control vector.
    void DriveTank(math::Vec3 v, bool dodge);
    // Whether a projectile of another team is moving and near enough to be marked, with its
    // heading in the ground plane.
    bool ComesForTank(const GameObject& projectile, float& ux, float& uz) const;
    // Marks one projectile's path when it comes for this tank.
    bool MarkProjectilePath(const GameObject& projectile);
    // Sets cells [first, last] of the row to 2 (clipped to the grid) and notes them as marked.
    inline void MarkRowCells(int64_t row, int64_t first, int64_t last);
    // Sets the column's cells in rows [first, last] but `skip` to 2 (clipped to the grid) and
    // notes them as marked.
    inline void MarkColumnCells(int64_t column, int64_t first, int64_t last, int64_t skip);
    // Adds (sign +1) or takes away (-1) the object's danger.
    void ApplyDanger(const GameObject& object, float sign);
    // The free grid around the tank back to the walk grid: only the marked cells there, which are
    // the only ones that differ from it.
    void RefreshFreeGrid();
    // The same by copying every cell of the window and marking every cell of each point's square,
    // as the upkeep that it replaced did; for FreeGridUpkeep::Full.
    void RefreshFreeGridFull();
    bool MarkProjectilePathFull(const GameObject& projectile);
    // Whether the walk grid is still the one the free grid was made from (its size), so that the
    // marked columns tell every cell that differs from it.
    bool FreeGridFollowsWalkGrid() const;
    // The rounded cell of a position, inside the grids or not.
    void RoundedCell(float x, float z, int64_t& row, int64_t& column) const;
    // A clear line from the object to the tank, looking past `ignore`.
    bool Visible(const GameObject& object, const GameObject* ignore) const;
    void ChooseTarget(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
                      const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                      const std::list<Ship*>& ships);
};

template <typename Projectiles>
bool TankController::MarkProjectileDanger(const Projectiles& projectiles, float dt) {
    if (!tank || !map) return false;
    if (dodgeTimer > 0) {
        dodgeTimer -= dt;
        return false;
    }
    bool marked = false;
    const bool full = freeGridUpkeep == FreeGridUpkeep::Full;
    for (const GameObject* projectile : projectiles)
        if (full ? MarkProjectilePathFull(*projectile) : MarkProjectilePath(*projectile)) marked = true;
    return marked;
}

template <typename Objects>
int TankController::CountEnemies(const Objects& objects) const {
    if (!tank) return 0;
    int n = 0;
    for (const GameObject* o : objects)
        if (o->team != tank->team) ++n;
    return n;
}

template <typename Objects>
int TankController::CountTeamMembers(const Objects& objects) const {
    if (!tank) return 0;
    int n = 0;
    for (const GameObject* o : objects)
        if (o->colour == tank->colour) ++n;
    return n;
}

template <typename Projectiles>
void TankController::UpdateAi(float dt, const Projectiles& projectiles, const std::list<Turret*>& turrets,
                              const std::vector<Tank*>& tanks, const std::vector<Volcano*>& volcanoes,
                              const PooledList<Mineral*>& gold, const std::list<Base*>& bases,
                              const std::vector<Factory*>& factories, const std::list<Ship*>& ships,
                              const std::list<Crate*>& crates) {
    const std::optional<math::Vec3> v =
        SteeringForStep(dt, turrets, tanks, volcanoes, gold, bases, factories, ships, crates);
    if (!v) return;
    const bool dodge = MarkProjectileDanger(projectiles, dt);
    DriveTank(*v, dodge);
}
