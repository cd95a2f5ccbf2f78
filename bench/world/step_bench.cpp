// One world step under a held load: 8 tanks in play (idle, or driven by computer players), 60 ships, 40 turrets and towers, 200 gold
// nuggets and 300 projectiles in flight, on a 200 x 200 wrap-around map built in code and on the
// largest shipped map ("Tarvok Super Size"). Before each step, outside the timing, everything is
// brought back to that load: hit points are topped up so nothing is destroyed, collected nuggets
// and finished projectiles are replaced, and the particles the step makes are cleared. The load
// each step met is counted and printed beside the time, which is the step's own CPU time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>

#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/particles/particle_system.h"
#include "support/small_map.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kSize = 200;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kTanks = 8, kShips = 60, kTurrets = 40, kNuggets = 200, kProjectiles = 300;
constexpr float kFullHp = 1e6f;

std::unique_ptr<GameMap> WrapMap(Game& game) {
    return smallmap::Square{.side = kSize, .wrap = true, .path = "Maps//bench.map"}.Build(&game);
}

std::unique_ptr<GameMap> ShippedMap(Game& game) {
    std::string why;
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(TV_DATA_DIR);
    auto map = GameMap::GameMapFromFile(nullptr, "Maps//supersize.map", &game, &why);
    std::filesystem::current_path(was);
    if (!map) std::fprintf(stderr, "step_bench: %s\n", why.c_str());
    return map;
}

void SetTuning() {
    GameSettings& s = currentTuning.settings;
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    s.TurretRange = 60;
    s.TurretHpPerLevel = 100;
    s.MagnetTowerHp = 150;
    s.MagnetFieldStrength = 1000;
    s.ShipHp = 30;
    WeaponTable& w = currentTuning.weapons;
    w[0] = WeaponDef(0, "Cannon", 0, 5, 10, 20, 75, 1.0f, 0, 0, 0);
    for (int k = 1; k < 4; ++k) w[size_t(k)] = WeaponDef(k, "Gun", 0, 2, 3, 4, 150, 0.8f, 0, 0, 0);
    w[5] = WeaponDef(5, "Shotgun", 0, 1, 2, 3, 100, 1.0f, 0, 0, 0);
}

// The world of the load, spread over the middle `span` x `span` of the map.
class HeldLoad {
public:
    HeldLoad(Game& game, GameMap* map, float span, bool ai) : game_(game), map_(map), span_(span) {
        const float k = span / kSize;
        for (int c = 0; c < kTanks; ++c) {
            const float x = (-80 + 20 * float(c)) * k;
            auto* base = new Base(Base::Models{}, x, 0, -60 * k, c, c, map, 1000, 50, ~c);
            game.spatialGrid.Insert(*base);
            game.bases.push_back(base);
            auto* factory = new Factory(nullptr, nullptr, x, 0, 60 * k, 0, c, c, map, 500, 1000, ~c);
            game.spatialGrid.Insert(*factory);
            game.factories.push_back(factory);
            auto* tank = new Tank(map, x, 0, 0, c, c, float(c));
            tank->id = c;
            tank->SetWeapon(currentTuning.weapons[5]);
            tank->controller = new TankController(tank, ai, map);
            tank->controller->personality = kPlayerHard;
            game.tanks.push_back(tank);
            game.controllers.push_back(tank->controller);
            game.spatialGrid.Update(*tank);
        }
        for (int i = 0; i < kTurrets; ++i) {
            const int team = i % 8;
            const TurretKind kind = i % 5 == 0 ? TurretKind::MagneticTower : TurretKind::Gun;
            auto* t = new Turret(map, team, team, (-90 + float(i % 10) * 20) * k, 0, (-30 + float(i / 10) * 20) * k, 0,
                                 kind, 0, 0, ~team);
            game.spatialGrid.Insert(*t);
            game.turrets.push_back(t);
            if (kind == TurretKind::MagneticTower) game.AddMagnetField(t);
        }
    }

    // Back to the full load; returns the load as it stands.
    void TopUp() {
        for (Tank* t : game_.tanks) t->hp = kFullHp, t->respawnTick = 0;
        for (Turret* t : game_.turrets) t->hp = kFullHp;
        for (Base* b : game_.bases) b->hp = kFullHp;
        // Factories build no ships: the ships are the load's.
        for (Factory* f : game_.factories) f->hp = kFullHp, f->countdown = kFullHp, f->ready = false;
        for (Ship* s : game_.ships) s->hp = kFullHp;
        while (int(game_.ships.size()) < kShips) {
            const int team = int(game_.ships.size()) % 8;
            auto* ship = new Ship(map_, nullptr, Spot(), 1, Spot(), team, team, float(game_.ships.size()), 0.03f,
                                  int(game_.ships.size()) % 3, 30, 150, ~team);
            ship->hp = kFullHp;
            game_.spatialGrid.Insert(*ship);
            game_.ships.push_back(ship);
        }
        while (int(game_.minerals.size()) < kNuggets)
            game_.minerals.push_back(new Mineral(Mineral::AtRest{}, map_, nullptr, Spot(), 0, Spot()));
        while (int(game_.projectiles.size()) < kProjectiles) {
            Tank* t = game_.tanks[size_t(random_.Next() % kTanks)];
            const float a = float(random_.Next() % 6283) * 0.001f;
            game_.SpawnProjectile(t->position + math::Vec3(0, 1, 0), {-std::sin(a), 0, -std::cos(a)},
                                  Projectile::kShotgun, t->colour, t, t->id, 0);
        }
        for (ParticleSystem* p : game_.particles) delete p;
        game_.particles.clear();
    }

    void Count() {
        ++steps;
        for (const Tank* t : game_.tanks) tanks += t->respawnTick == 0 && t->hp > 0;
        ships += double(game_.ships.size());
        turrets += double(game_.turrets.size());
        for (const Mineral* m : game_.minerals) nuggets += m->atRest;
        projectiles += double(game_.projectiles.size());
        // Shots of other teams that a hard computer player's scan marks the way of.
        for (const Tank* t : game_.tanks)
            for (const Projectile* p : game_.projectiles) {
                const float s = std::sqrt(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z);
                inReach += p->team != t->team && s > 0 &&
                           map_->DistanceSq(p->position.x, p->position.z, t->position.x, t->position.z) < 1000 * s;
            }
    }

    double steps = 0, tanks = 0, ships = 0, turrets = 0, nuggets = 0, projectiles = 0, inReach = 0;

private:
    float Spot() { return (float(random_.Next() % 10000) / 10000 - 0.5f) * span_ * 0.9f; }

    Game& game_;
    GameMap* map_;
    float span_;
    os::Random random_{7};
};

void StepUnderLoad(benchmark::State& state, bool shipped, bool ai) {
    os::Random random(3);
    os::ScopedRandom useRandom(random);
    os::ManualClock clock(100000);
    os::ScopedClock useClock(clock);
    auto device = gfx::CreateHeadlessDevice();
    const Tuning saved = currentTuning;
    SetTuning();
    {
        Game game(nullptr, nullptr, device.get(), 800, 600, "", nullptr);
        std::unique_ptr<GameMap> map = shipped ? ShippedMap(game) : WrapMap(game);
        if (!map) {
            state.SkipWithError("no map");
            return;
        }
        game.map = map.get();
        game.spatialGrid.Reset(*map);
        game.magnetFields.Reset(*map);
        map->options.crateWeapons.clear();
        game.state = GameState::Playing;
        game.roundStartTick = clock.Ticks();
        HeldLoad load(game, map.get(), shipped ? std::min(map->MapSize(), 400.0f) : kSize, ai);
        for (int i = 0; i < 50; ++i) load.TopUp(), game.Step(2.4f), clock.Advance(10);
        for (auto _ : state) {
            load.TopUp();
            load.Count();
            // The thread's own CPU time: other work on the machine does not count.
            const double start = ThreadSeconds();
            game.Step(2.4f);
            state.SetIterationTime(ThreadSeconds() - start);
            clock.Advance(10);
        }
        const double n = std::max(load.steps, 1.0);
        state.counters["tanks"] = load.tanks / n;
        state.counters["ships"] = load.ships / n;
        state.counters["turrets"] = load.turrets / n;
        state.counters["nuggets"] = load.nuggets / n;
        state.counters["projectiles"] = load.projectiles / n;
        state.counters["shots_in_reach"] = load.inReach / n;
        state.SetLabel(std::string(shipped ? "supersize.map (480, bounded)" : "200 x 200 wrap-around") +
                       (ai ? ", computer tanks" : ""));
        game.ClearObjectLists();
        game.map = nullptr;
    }
    currentTuning = saved;
}
BENCHMARK_CAPTURE(StepUnderLoad, WrapAround200, false, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepUnderLoad, SuperSize, true, false)->UseManualTime()->Unit(benchmark::kMillisecond);
// The same with the tanks driven by their computer players (hard ones, which dodge), whose
// projectile scan and free-grid upkeep then run for every tank in every step.
BENCHMARK_CAPTURE(StepUnderLoad, WrapAround200Ai, false, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StepUnderLoad, SuperSizeAi, true, true)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
