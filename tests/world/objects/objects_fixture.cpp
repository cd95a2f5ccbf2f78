/*
 * Builds the maps and worlds that the object tests run in and steps single tanks and ships through
 * them. A World owns the objects handed to it and lists them in its spatial grid, which the step
 * functions use to find what a mover may collide with. Each step moves the object first, then
 * refreshes its grid cell, then resolves walls and neighbours.
 */
#include "objects_fixture.h"

#include <algorithm>

namespace objtest {

namespace {

// Works for the vectors, lists and pooled list alike, as it needs only iteration and clear().
template <typename Container>
void DeleteAll(Container& objects) {
    for (auto* object : objects) delete object;
    objects.clear();
}

}  // namespace

std::unique_ptr<GameMap> SquareMap(float S, bool wrap, std::vector<WallRecord> walls) {
    std::string error;
    const smallmap::Square square{.side = S, .wrap = wrap, .walls = std::move(walls), .path = "Maps//objects.map"};
    auto map = square.Build(nullptr, &error);
    // A failed build is reported with its error but does not stop the test here; the null map is
    // returned.
    EXPECT_TRUE(map) << error;
    return map;
}

// Every object passed to Add is deleted here, so it must come from new and must not be deleted
// elsewhere.
World::~World() {
    DeleteAll(tanks);
    DeleteAll(turrets);
    DeleteAll(ships);
    DeleteAll(bases);
    DeleteAll(factories);
    DeleteAll(volcanoes);
    DeleteAll(minerals);
}

// The tank is not in the grid yet; its first grid.Update, from StepTank or Place, lists it.
Tank* World::Add(Tank* t) {
    tanks.push_back(t);
    return t;
}

Turret* World::Add(Turret* t) { return Listed(turrets, t); }
Ship* World::Add(Ship* s) { return Listed(ships, s); }
Base* World::Add(Base* b) { return Listed(bases, b); }
Factory* World::Add(Factory* f) { return Listed(factories, f); }
Volcano* World::Add(Volcano* v) { return Listed(volcanoes, v); }
Mineral* World::Add(Mineral* m) { return Listed(minerals, m); }

// Objects belong to p.team and use its number as their colour. Ships stand at height 1, the rest
// are given 0.
GameObject* World::Place(const Placed& p) {
    GameMap* m = &map;
    switch (p.kind) {
    case ObjectKind::Tank: {
        Tank* t = Add(new Tank(m, p.x, 0, p.z, p.team, p.team, 0));
        t->menuOpen = p.menuOpen;
        grid.Update(*t);
        return t;
    }
    case ObjectKind::Turret:
        return Add(new Turret(m, p.team, p.team, p.x, 0, p.z, 0, p.turretKind, 0, 0, ~p.team));
    case ObjectKind::Ship:
        return Add(new Ship(m, nullptr, p.x, 1, p.z, p.team, p.team, 0, 0.03f, 0, 10, 10, ~p.team));
    case ObjectKind::Factory:
        return Add(new Factory(nullptr, nullptr, p.x, 0, p.z, 0, p.team, p.team, m, 100, 1000, ~p.team));
    case ObjectKind::Base:
        return Add(new Base(Base::Models{}, p.x, 0, p.z, p.team, p.team, m, 1000, 50, ~p.team));
    case ObjectKind::Mineral:
        return Add(new Mineral(Mineral::AtRest{}, m, nullptr, p.x, 0, p.z));
    default:
        // An unsupported kind, such as a volcano, fails the test without ending it and yields
        // null.
        ADD_FAILURE() << "cannot place kind " << int(p.kind);
        return nullptr;
    }
}

// The cell must be refreshed before the neighbour search, which starts from tank.gridCell. The
// field changes the velocity only after Move, so its push shows in the position from the next
// step's Move on.
void World::StepTank(Tank& tank, float dt) {
    tank.Move(dt);
    grid.Update(tank);
    tank.CollideWithMap();
    if (fields) tank.velocity -= dt * fields->At(map, tank.team, tank.position.x, tank.position.z);
    for (int cell : SpatialGrid::CellsAround(map, tank.gridCell))
        for (GameObject* o : grid[cell])
            if (o != &tank && o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base) tank.CollideWithObjects(*o);
    float x = tank.position.x, z = tank.position.z;
    // x and z are changed in place, and the height is kept.
    WrapIntoMap(map, x, z);
    tank.SetPosition(x, tank.position.y, z);
}

// There is no wrap at the end as for tanks, because a ship's SetPosition wraps by itself.
// Factories are passed through up to and including age 400 and push the ship out after that.
void World::StepShip(Ship& ship, float dt) {
    ship.Update(dt, tanks, turrets, bases, ships, factories, minerals);
    grid.Update(ship);
    ship.PushOutOfWalls();
    for (int cell : SpatialGrid::CellsAround(map, ship.gridCell))
        for (GameObject* o : grid[cell]) {
            // A new ship passes through the factory that built it.
            const bool leaving = o->kind == ObjectKind::Factory && ship.age <= 400;
            if (o != &ship && o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base && !leaving)
                ship.PushOutOfObject(*o);
        }
}

// saved_ has already copied the global tuning when this body runs, so the destructor can undo
// these changes. Resetting the ids makes each test number its objects from the same start.
ObjectsTest::ObjectsTest() {
    GameSettings& s = currentTuning.settings;
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    s.TurretRange = 60;
    s.TurretHpPerLevel = 100;
    s.MagnetTowerHp = 150;
    s.MagnetFieldStrength = 1000;
    currentTuning.weapons[2].reload = 300;
    ResetObjectIds();
}

}  // namespace objtest
