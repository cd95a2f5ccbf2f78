// Small maps built in code, the world's object lists, and a test case on a manual clock, a seeded
// generator and a tuning of its own.
#pragma once
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "support/small_map.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/magnet_fields.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/spatial_grid.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace objtest {

using smallmap::Box;

// A square map of side S centred on the origin; a wrap-around one also scrolls.
std::unique_ptr<GameMap> SquareMap(float S, bool wrap, std::vector<WallRecord> walls = {});

// An object to put into a world: what it is, where and for whom.
struct Placed {
    ObjectKind kind;
    float x, z;
    int team;
    bool menuOpen = false;                      // tanks
    TurretKind turretKind = TurretKind::Gun;  // turrets
};

// The world's lists as the game keeps them, owning their objects, with the spatial grid.
struct World {
    explicit World(GameMap& map) : map(map) { grid.Reset(map); }
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Appends the object to its list and, for everything but tanks, to the grid.
    Tank* Add(Tank* t);
    Turret* Add(Turret* t);
    Ship* Add(Ship* s);
    Base* Add(Base* b);
    Factory* Add(Factory* f);
    Volcano* Add(Volcano* v);
    Mineral* Add(Mineral* m);
    // A tank, turret, ship, factory, base or nugget at rest, in the team's colour.
    GameObject* Place(const Placed& p);

    // A tank's part of the world step: its move, its grid cell, walls, the towers' fields, the
    // objects around it and the wrap across the seam.
    void StepTank(Tank& tank, float dt);
    // A ship's: its update, its grid cell, walls and the objects around it.
    void StepShip(Ship& ship, float dt);

    GameMap& map;
    SpatialGrid grid;
    MagnetFields* fields = nullptr;
    std::vector<Tank*> tanks;
    std::list<Turret*> turrets;
    std::list<Ship*> ships;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    std::vector<Volcano*> volcanoes;
    PooledList<Mineral*> minerals;

private:
    template <typename List, typename T>
    T* Listed(List& list, T* object) {
        list.push_back(object);
        grid.Insert(*object);
        return object;
    }
};

class ObjectsTest : public ::testing::Test {
protected:
    ObjectsTest();
    ~ObjectsTest() override { currentTuning = saved_; }

    os::ManualClock clock{5000};
    os::ScopedClock useClock{clock};
    os::Random random{7};
    os::ScopedRandom useRandom{random};

private:
    Tuning saved_ = currentTuning;
};

}  // namespace objtest
