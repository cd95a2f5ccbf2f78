// The world of a round: its map, its objects and controllers, the grid and fields over them, and
// the round's state that the rules read and write.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "platform/math/vector.h"
#include "world/map/game_map.h"
#include "world/objects/block_pool.h"
#include "world/objects/magnet_fields.h"
#include "world/objects/spatial_grid.h"
#include "world/round/world_output.h"
#include "world/rules/upgrade_menu_item.h"
#include "world/tuning/weapon_def.h"

class Base;
class Crate;
class Factory;
class FloatingText;
class GameObject;
class Mineral;
class ParticleSystem;
class Projectile;
class Ship;
class Tank;
class TankController;
class Turret;
class Volcano;

// Takes the object out of the list (the first time it is there), without deleting it.
template <typename List, typename T>
void EraseFrom(List& list, T* object) {
    if (auto it = std::find(list.begin(), list.end(), object); it != list.end()) list.erase(it);
}

class World : public MapOwner {
public:
    static constexpr int kUpgradeMenuItems = 15;
    static constexpr int kUnits = 8;

    World() = default;
    ~World() override = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Deletes every world object and controller and clears the local tank; floating texts stay.
    void ClearWorld();
    // ClearWorld, and the floating texts as well.
    void ClearObjectLists();
    // The controller whose tank has unit id `id`, with its index; outside team games a negative id
    // ~c also finds the first tank of colour c. (null, controller count) when there is none.
    std::pair<TankController*, int> FindControllerByTankId(int id) const;
    // Clears every target that refers to the object, which is about to be deleted.
    void ForgetObject(GameObject* object);
    // The base conditions of a campaign mission.
    bool CheckMissionWon();
    bool CheckMissionLost();

    // --- This machine's part, and what the rules tell the outside (through `output`).
    bool InSession() const { return output->Role() != NetworkRole::Offline; }
    bool IsHost() const { return output->Role() == NetworkRole::Host; }
    bool IsClient() const { return output->Role() == NetworkRole::Client; }
    bool IsNetworkGame() const { return IsHost() || IsClient(); }
    // An event for every peer; the output owns it.
    void TellPeers(NetEvent* event, bool reliable) { output->QueueEvent(event, reliable); }

    // --- Gold, score and the upgrade menu.
    // To the controller of tank[index], or split among the tanks of colour ~index (-9 to -1).
    void AddGold(int index, float amount);
    // To the score of unit `index` (0-7), with a money text at (x, z) for the local unit; in a
    // team game a negative index ~t splits it among the tanks of colour t.
    void AddScore(int index, float amount, float x, float z);
    // Entry 2 ("Upgrade Ships") is available only to a tank that owns a factory.
    void UpdateShipsMenuItem(Tank* tank);
    // Enables the entries that the map's switches and the controller's upgrades leave to buy.
    void UpdateUpgradeMenuFlags(const TankController& upgrades);
    // One tick of the tank's upgrade menu: navigation, choices and purchases.
    void HandleUpgradeMenu(Tank* tank);
    // The tank control of a tick: upgrade menus, steering, build modes, firing and building.
    void UpdateTanks(float dt);
    // The authoritative world step, offline and on the host.
    void Step(float dt);
    // Moves the money texts on and deletes those that have faded out.
    void UpdateFloatingTexts(float dt);

    // --- The world's rules. The spawners refuse (null) a weapon kind outside 0-9, a colour outside
    // 0-7, a missing owner and a position or velocity that is not finite: they may come from a peer.
    Projectile* SpawnProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind, int colour,
                                GameObject* owner, int ownerId, int idOverride);
    Projectile* SpawnGuidedProjectile(const math::Vec3& position, const math::Vec3& velocity, int kind, float heading,
                                      int colour, GameObject* owner, GameObject* target, int ownerId, int idOverride);
    Crate* SpawnCrate(WeaponDef weapon, float x, float y, float z);
    void AddMagnetField(Turret* tower);
    void RemoveMagnetField(Turret* tower);
    // Where the ground point shows on screen (trying its images across the seam on a scrolling
    // map), and whether it shows at all.
    bool WorldToScreen(float& sx, float& sy, float x, float z);
    // No wall and no turret, tower, volcano, factory or base at the point.
    bool IsFree(float x, float y, float z, const GameObject* ignoreA, const GameObject* ignoreB) override;
    // The circle's rim and centre are free, and on a bounded map it lies 1 unit inside the edges.
    bool IsFreeCircle(float x, float y, float z, float r);
    // After a tank's or ship's own move: walls, the towers' fields, contacts and pick-ups.
    void MoveTank(Tank& tank, float dt);
    void MoveShip(Ship& ship, float dt);
    void UpdateProjectile(Projectile& p, float dt);
    // Whether the flight is over: off the map, expired or striking something, which takes the hit.
    bool CollideProjectile(Projectile& p);
    void Detonate(Projectile& p, GameObject* struck);
    // The blast around the projectile, of squared radius `blast`.
    void AreaDamage(Projectile& p, GameObject* excluded, float blast);
    bool OnTankHit(Projectile& p, Tank& t);
    void OnTurretHit(Projectile& p, Turret& t);
    void OnFactoryHit(Projectile& p, Factory& f);
    void OnBaseHit(Projectile& p, Base& b);
    // A crate is taken or blown up; the caller removes it.
    void ExplodeCrate(Crate& c, bool blast);
    // Opens a friendly base's doors for the tank and its upgrade menu while it is inside.
    void UpdateBaseDoors(Tank& t);
    // Brings a destroyed tank back at a base of its colour or team, or elsewhere.
    void RespawnTank(Tank& t);

    // Where the rules' sounds, rumble, events and mission endings go; never null.
    WorldOutput* output = &offline_;

    std::array<UpgradeMenuItem, kUpgradeMenuItems> upgradeMenu{};

    uint32_t roundStartTick = 0;  // tick-count milliseconds

    float crateCountdown = 0;
    bool suddenDeath = false;
    int localTankId = -1;  // unit id of the tank this machine's main view follows
    Tank* localTank = nullptr;

    // --- The objects, owned. The tank index is the network unit id; controllers follow the tanks.
    // The lists made and emptied all round keep their nodes for reuse.
    PooledList<ParticleSystem*> particles;
    std::list<Turret*> turrets;
    std::vector<Tank*> tanks;
    std::list<Ship*> ships;
    PooledList<Projectile*> projectiles;
    std::vector<Volcano*> volcanoes;
    PooledList<Mineral*> minerals;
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

private:
    WorldOutput offline_;
};
