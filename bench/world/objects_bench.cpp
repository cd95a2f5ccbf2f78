// One world update of the objects on the largest shipped map: 8 tanks, 60 ships, 40 turrets and
// towers and 200 gold nuggets, with the map's own bases, factories and volcanoes. Each tank and
// ship moves, is relisted in the spatial grid and pushed out of walls and the objects around
// it, the tanks look for gold under them, and every object runs its own update, target searches
// and lines of sight included. The steps follow each other, so the searches every few hundred
// tick units are in the average.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <list>
#include <memory>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/random.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/spatial_grid.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace {

// The world's lists, its grid, and the placement test lines of sight ask: buildings block.
struct World : MapOwner {
    // Walls are tested first, then the objects listed in the grid cells around the point. `a` and
    // `b` are exempt, so a line of sight can start and end inside its own two objects. Tanks,
    // ships and minerals never block. An object blocks only once it is in the grid, wherever it
    // stands on the map.
    bool IsFree(float x, float y, float z, const GameObject* a, const GameObject* b) override {
        const int cell = map->CellIndexAt(x, z);
        if (map->IsBlocked(x, z, cell)) return false;
        for (int c : SpatialGrid::CellsAround(*map, cell))
            for (const GameObject* o : grid[c]) {
                if (o == a || o == b) continue;
                // The cast makes the call resolve through Base, while the other three building
                // kinds go through GameObject.
                if (o->kind == ObjectKind::Base ? static_cast<const Base*>(o)->HitTestWrapped(x, y, z)
                    : o->kind == ObjectKind::Turret || o->kind == ObjectKind::Volcano || o->kind == ObjectKind::Factory
                        ? o->HitTestWrapped(x, y, z)
                        : false)
                    return false;
            }
        return true;
    }

    // The lists hold raw pointers that this struct owns. The body runs before the members are
    // destroyed, so `map` and `grid` still exist while the objects are deleted.
    ~World() override {
        for (auto* o : tanks) delete o;
        for (auto* o : ships) delete o;
        for (auto* o : turrets) delete o;
        for (auto* o : bases) delete o;
        for (auto* o : factories) delete o;
        for (auto* o : volcanoes) delete o;
        for (auto* o : minerals) delete o;
    }

    std::unique_ptr<GameMap> map;
    SpatialGrid grid;
    std::vector<Tank*> tanks;
    std::list<Ship*> ships;
    std::list<Turret*> turrets;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    std::vector<Volcano*> volcanoes;
    PooledList<Mineral*> minerals;
};

// Writes to the global tuning, so the caller keeps a copy to put back. It runs before MakeWorld,
// so the objects are both built and stepped under these values.
void Tune() {
    GameSettings& s = currentTuning.settings;
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    s.TurretRange = 60;
    s.BaseRange = 80;
    s.TurretHpPerLevel = 100;
    s.MagnetTowerHp = 150;
    currentTuning.weapons[2].reload = 300;
}

// Returns null if the map doesn't load. The World is made on the heap because the map is handed
// its address as owner, and returning the unique_ptr leaves that address unchanged.
std::unique_ptr<World> MakeWorld() {
    auto w = std::make_unique<World>();
    std::string error;
    w->map = GameMap::GameMapFromFile(nullptr, std::string(TV_DATA_DIR) + "/Maps/supersize.map", w.get(), &error);
    if (!w->map) return nullptr;
    GameMap& m = *w->map;
    GameMap* map = w->map.get();
    w->grid.Reset(m);
    // A fixed seed of its own, so the placement doesn't depend on the draws made later while
    // stepping.
    os::Random random(5);
    os::ScopedRandom use(random);
    // Draws points until IsFree accepts one, so the map must have free ground inside the margin. A
    // draw of 0 gives MinX + margin and 32767 gives MaxX - margin; z works the same way.
    auto spot = [&](float margin) {
        for (;;) {
            const float x = m.MinX() + margin + float(os::Rand()) / 32767.0f * (m.MaxX() - m.MinX() - 2 * margin);
            const float z = m.MinZ() + margin + float(os::Rand()) / 32767.0f * (m.MaxZ() - m.MinZ() - 2 * margin);
            if (w->IsFree(x, 0, z, nullptr, nullptr)) return math::Vec3(x, 0, z);
        }
    };
    for (const VolcanoPlacement& p : m.volcanoPlacements)
        w->volcanoes.push_back(new Volcano(map, nullptr, p.yaw, p.x, p.y, p.z));
    for (const BasePlacement& p : m.basePlacements)
        w->bases.push_back(new Base(Base::Models{}, p.x, 0, p.z, p.colour, p.colour, map, 1000, 80, ~p.colour));
    for (const FactoryPlacement& p : m.factoryPlacements)
        w->factories.push_back(
            new Factory(nullptr, nullptr, p.x, 0, p.z, p.yaw, p.colour, p.colour, map, 500, 3000, ~p.colour));
    for (const TurretPlacement& p : m.turretPlacements)
        w->turrets.push_back(new Turret(map, p.colour, p.colour, p.x, 0, p.z, p.heading,
                                        p.magnetic ? TurretKind::MagneticTower : TurretKind::Gun, 0, 0, ~p.colour));
    // The map's own buildings must be in the grid before the first call to `spot`, or it would
    // accept points inside them.
    for (GameObject* o : w->volcanoes) w->grid.Insert(*o);
    for (GameObject* o : w->bases) w->grid.Insert(*o);
    for (GameObject* o : w->factories) w->grid.Insert(*o);
    for (GameObject* o : w->turrets) w->grid.Insert(*o);
    // Tops up to 40; a map that brings more keeps them all. The current count picks team and kind:
    // at 36 it is team 4 and a magnetic tower, at 37 team 5 and a gun. Each is inserted at once so
    // that the next spot avoids it.
    while (w->turrets.size() < 40) {
        const math::Vec3 p = spot(5);
        const int team = int(w->turrets.size()) % 8;
        w->turrets.push_back(new Turret(map, team, team, p.x, 0, p.z, 0,
                                        w->turrets.size() % 4 ? TurretKind::Gun : TurretKind::MagneticTower, 0, 0,
                                        ~team));
        w->grid.Insert(*w->turrets.back());
    }
    for (int i = 0; i < 8; ++i) {
        // With fewer than eight starts the tanks share them: of 4, tank 5 takes start 1. The max
        // keeps a count of 0 from being a division by zero.
        const StartPosition& s = m.startPositions[size_t(i % std::max(1, m.startPositionCount))];
        Tank* t = new Tank(map, s.x, 0, s.z, i, i, s.heading);
        // x runs through -1, 0, 1 and z is -1 or 1, so no tank has a zero control. Tank 4 gets (0,
        // 0, -1). Tanks are not put in the grid here; the first grid.Update in Step does that.
        t->control = {float(i % 3) - 1, 0, float(i % 2) * 2 - 1};
        t->turn = 0.3f;
        w->tanks.push_back(t);
    }
    for (int i = 0; i < 60; ++i) {
        const math::Vec3 p = spot(5);
        w->ships.push_back(new Ship(map, nullptr, p.x, 1, p.z, i % 8, i % 8, float(i), 0.03f + 0.01f * float(i % 3),
                                    i % 3, 50, 100, ~(i % 8)));
        w->grid.Insert(*w->ships.back());
    }
    for (int i = 0; i < 200; ++i) {
        const math::Vec3 p = spot(3);
        w->minerals.push_back(new Mineral(Mineral::AtRest{}, map, nullptr, p.x, 0, p.z));
        w->grid.Insert(*w->minerals.back());
    }
    return w;
}

// Advances everything by `dt` in a fixed order, each group seeing the positions the earlier ones
// have just reached. Step itself adds and removes no objects, which keeps the load steady from one
// iteration to the next.
void Step(World& w, float dt) {
    GameMap& m = *w.map;
    for (Volcano* v : w.volcanoes) v->Update(dt);
    for (Mineral* n : w.minerals) n->Update(dt);
    for (Tank* t : w.tanks) {
        t->Move(dt);
        // Must follow Move and come before the neighbour search, which starts from gridCell. The
        // pushes and the clamp below are not relisted until the next step.
        w.grid.Update(*t);
        t->CollideWithMap();
        for (int c : SpatialGrid::CellsAround(m, t->gridCell))
            for (GameObject* o : w.grid[c]) {
                if (o == t) continue;
                // The touch test is only paid for, and the nugget stays where it is. The range
                // check after it relies on the order of ObjectKind: a kind added between Tank and
                // Base would start to collide.
                if (o->kind == ObjectKind::Mineral)
                    benchmark::DoNotOptimize(t->Touches(*o));
                else if (o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base)
                    t->CollideWithObjects(*o);
            }
        // Last, because a push may have moved the tank over the border. With MaxX at 100, an x of
        // 99 comes back to 98.1.
        float x = t->position.x, z = t->position.z;
        x = std::fmin(m.MaxX() - 1.9f, std::fmax(m.MinX() + 1.9f, x));
        z = std::fmin(m.MaxZ() - 1.9f, std::fmax(m.MinZ() + 1.9f, z));
        t->SetPosition(x, t->position.y, z);
    }
    for (Ship* s : w.ships) {
        s->Update(dt, w.tanks, w.turrets, w.bases, w.ships, w.factories, w.minerals);
        w.grid.Update(*s);
        // Walls come before objects, as for the tanks, and after the relisting that sets gridCell.
        s->PushOutOfWalls();
        for (int c : SpatialGrid::CellsAround(m, s->gridCell))
            for (GameObject* o : w.grid[c])
                if (o != s && o->kind >= ObjectKind::Tank && o->kind <= ObjectKind::Base) s->PushOutOfObject(*o);
        // No projectile is made from the flag; this keeps the work of deciding it from being
        // optimised away.
        benchmark::DoNotOptimize(s->fire);
    }
    for (Base* b : w.bases) b->Update(dt, w.tanks, w.turrets, w.ships, w.factories);
    for (Factory* f : w.factories) {
        f->Update(dt);
        // Starts the next build without adding a ship, so factories keep working while the ship
        // count holds.
        if (f->ready) f->RestartBuild();
    }
    for (Turret* t : w.turrets) {
        t->Update(dt, w.tanks, w.turrets, w.bases, w.factories, w.ships);
        // Stands in for the shot: the reload starts over, and nothing is spawned.
        if (t->CanFire()) t->ResetReload();
    }
}

// One world serves all iterations, so each step continues from the last. The tuning is global and
// is restored on both ways out, so that other benchmarks don't inherit these values.
void BM_ObjectUpdateOnTheLargestShippedMap(benchmark::State& state) {
    const Tuning saved = currentTuning;
    Tune();
    std::unique_ptr<World> world = MakeWorld();
    if (!world) {
        state.SkipWithError("Maps/supersize.map is not in the data folder");
        currentTuning = saved;
        return;
    }
    // Seeds the draws made while stepping, apart from those that placed the objects.
    os::Random random(9);
    os::ScopedRandom use(random);
    for (auto _ : state) Step(*world, 2.4f);
    // List sizes after the last step, printed so that the time can be read against its load.
    state.counters["ships"] = double(world->ships.size());
    state.counters["turrets"] = double(world->turrets.size());
    currentTuning = saved;
}
BENCHMARK(BM_ObjectUpdateOnTheLargestShippedMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
