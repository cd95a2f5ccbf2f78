// The computer players on the largest shipped map: seven AI tanks and one human's among the map's
// own bases, factories, turrets and volcanoes, with the danger of every defence in their maps. A
// decision round of all seven (goals, path searches over the waypoint graph, target searches with
// their lines of sight, the build decision), and one world step of their updates (steering, the
// free-grid refresh, aiming and the projectile scan), rounds included as they fall due.
#include <benchmark/benchmark.h>

#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "platform/os/random.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace {

// Something in flight, as the computer players' projectile scan sees it.
class Shot : public GameObject {
public:
    Shot(GameMap* map, int team, math::Vec3 at, math::Vec3 v) : GameObject(map, 0) {
        kind = ObjectKind::Projectile;
        this->team = team;
        position = at;
        velocity = v;
    }
    bool HitTest(float, float, float) const override { return false; }
};

struct World {
    ~World() {
        for (auto* o : tanks) delete o;
        for (auto* o : turrets) delete o;
        for (auto* o : bases) delete o;
        for (auto* o : factories) delete o;
        for (auto* o : volcanoes) delete o;
        for (auto* o : projectiles) delete o;
    }

    std::unique_ptr<GameMap> map;
    std::vector<Tank*> tanks;
    std::list<Turret*> turrets;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    std::vector<Volcano*> volcanoes;
    std::list<Ship*> ships;
    PooledList<Mineral*> minerals;
    std::list<Crate*> crates;
    std::list<GameObject*> projectiles;
    std::vector<std::unique_ptr<TankController>> controllers;
};

std::unique_ptr<World> MakeWorld() {
    auto w = std::make_unique<World>();
    std::string error;
    w->map = GameMap::GameMapFromFile(nullptr, std::string(TV_DATA_DIR) + "/Maps/supersize.map", nullptr, &error);
    if (!w->map) return nullptr;
    GameMap* map = w->map.get();
    for (const VolcanoPlacement& p : map->volcanoPlacements) {
        w->volcanoes.push_back(new Volcano(map, nullptr, p.yaw, p.x, p.y, p.z));
        w->volcanoes.back()->goldCount = 8;
    }
    for (const BasePlacement& p : map->basePlacements)
        w->bases.push_back(new Base(Base::Models{}, p.x, 0, p.z, p.colour, p.colour, map, 1000, 80, ~p.colour));
    for (const FactoryPlacement& p : map->factoryPlacements)
        w->factories.push_back(
            new Factory(nullptr, nullptr, p.x, 0, p.z, p.yaw, p.colour, p.colour, map, 500, 3000, ~p.colour));
    for (const TurretPlacement& p : map->turretPlacements)
        w->turrets.push_back(new Turret(map, p.colour, p.colour, p.x, 0, p.z, p.heading,
                                        p.magnetic ? TurretKind::MagneticTower : TurretKind::Gun, 0, 0, ~p.colour));
    for (int i = 0; i < 8; ++i) {
        const StartPosition& s = map->startPositions[size_t(i % std::max(1, map->startPositionCount))];
        Tank* t = new Tank(map, s.x, 0, s.z, i, i, s.heading);
        t->id = i;
        w->tanks.push_back(t);
        w->controllers.push_back(std::make_unique<TankController>(t, i != 0, map));
        TankController& c = *w->controllers.back();
        c.SetWeapon(currentTuning.weapons[0]);
        c.personality = 1 + i % 4;
        c.gold = 35;
    }
    for (auto& c : w->controllers) {
        for (Turret* t : w->turrets) c->AddDanger(t);
        for (Base* b : w->bases) c->AddDanger(b);
    }
    return w;
}

void Tune() {
    GameSettings& s = currentTuning.settings;
    s.TurretRange = 60;
    s.TurretCost = 10;
}

template <typename Body>
void RunOnTheLargestMap(benchmark::State& state, Body body) {
    const Tuning saved = currentTuning;
    Tune();
    std::unique_ptr<World> world = MakeWorld();
    if (!world) {
        state.SkipWithError("Maps/supersize.map is not in the data folder");
        currentTuning = saved;
        return;
    }
    os::Random random(9);
    os::ScopedRandom use(random);
    for (auto _ : state) body(*world);
    state.counters["waypoints"] = double(world->map->waypoints.size());
    currentTuning = saved;
}

void BM_DecisionRoundOfSevenComputerTanks(benchmark::State& state) {
    RunOnTheLargestMap(state, [](World& w) {
        for (auto& c : w.controllers) {
            if (!c->isAi) continue;
            c->aiState = TankController::kStateReset;  // a goal and its path every round
            c->path.clear();
            c->Think(w.turrets, w.tanks, w.volcanoes, w.bases, w.factories, w.ships);
            benchmark::DoNotOptimize(c->target);
        }
    });
}
BENCHMARK(BM_DecisionRoundOfSevenComputerTanks)->Unit(benchmark::kMicrosecond);

void BM_AiStepOfSevenComputerTanks(benchmark::State& state) {
    RunOnTheLargestMap(state, [](World& w) {
        for (auto& c : w.controllers) {
            c->UpdateAi(2.4f, w.projectiles, w.turrets, w.tanks, w.volcanoes, w.minerals, w.bases, w.factories,
                        w.ships, w.crates);
            benchmark::DoNotOptimize(c->tank->control);
        }
    });
}
BENCHMARK(BM_AiStepOfSevenComputerTanks)->Unit(benchmark::kMicrosecond);

// The same among 300 shots in flight (the world step's named load), fired from around each tank
// by the other colours at speed 1 in every direction, each flying on for 30 steps of 2.4 and
// then fired afresh: a hard player's scan marks the way of those within its reach.
void BM_AiStepOfSevenComputerTanksAmongShots(benchmark::State& state) {
    constexpr int kShots = 300, kFlight = 30;
    constexpr float kDt = 2.4f;
    os::Random placing(11);
    int step = 0;
    double inReach = 0, steps = 0;
    RunOnTheLargestMap(state, [&](World& w) {
        if (w.projectiles.empty()) {
            for (auto& c : w.controllers) c->personality = kPlayerHard;
            for (int i = 0; i < kShots; ++i) w.projectiles.push_back(new Shot(w.map.get(), 0, {}, {}));
        }
        state.PauseTiming();
        int i = 0;
        for (GameObject* shot : w.projectiles) {
            // Each shot's flight starts at its own step, so some start afresh every step.
            if ((step + i) % kFlight == 0) {
                const Tank* near = w.tanks[size_t(i) % w.tanks.size()];
                const float a = float(placing.Next() % 6283) * 0.001f, d = float(placing.Next() % 60);
                shot->team = int(size_t(i) / w.tanks.size()) % 8;
                shot->position = near->position + math::Vec3(d * std::cos(a), 1, d * std::sin(a));
                const float b = float(placing.Next() % 6283) * 0.001f;
                shot->velocity = {std::sin(b), 0, std::cos(b)};
            } else {
                shot->position += kDt * shot->velocity;
            }
            ++i;
        }
        for (const Tank* t : w.tanks)
            for (const GameObject* p : w.projectiles)
                inReach += p->team != t->team &&
                           w.map->DistanceSq(p->position.x, p->position.z, t->position.x, t->position.z) < 1000;
        ++steps;
        ++step;
        state.ResumeTiming();
        for (auto& c : w.controllers) {
            c->UpdateAi(kDt, w.projectiles, w.turrets, w.tanks, w.volcanoes, w.minerals, w.bases, w.factories,
                        w.ships, w.crates);
            benchmark::DoNotOptimize(c->tank->control);
        }
    });
    state.counters["shots_in_reach"] = inReach / std::max(steps, 1.0);
}
BENCHMARK(BM_AiStepOfSevenComputerTanksAmongShots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
