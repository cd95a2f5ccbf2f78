// One world step of a busy game on a 200 x 200 wrap-around map built in code: 8 tanks, 8 bases,
// 40 turrets and towers, 60 ships and 8 factories, with every tank firing a shotgun volley of 20
// pellets every tenth step, so that about 300 projectiles fly, collide and blast. Destroyed
// objects are removed and tanks respawn as in play; the bursts of particles the step adds are
// cleared outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/particles/particle_system.h"
#include "world/ai/tank_controller.h"
#include "world/game/game.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kSize = 200;

std::unique_ptr<GameMap> BusyMap(Game& game) {
    MapFile f;
    f.wrapAround = f.scrolling = 1;
    f.minX = f.minZ = -kSize / 2;
    f.maxX = f.maxZ = kSize / 2;
    f.mapSize = kSize;
    f.walkGrid.Resize(int32_t(kSize), int32_t(kSize), 1);
    return GameMap::FromMapFile(nullptr, &game, f, "Maps//bench.map", MapUse::Play, nullptr);
}

void Populate(Game& game, GameMap* map) {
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

    for (int c = 0; c < 8; ++c) {
        const float x = -80 + 20 * float(c);
        auto* base = new Base(Base::Models{}, x, 0, -60, c, c, map, 1000, 50, ~c);
        game.spatialGrid.Insert(*base);
        game.bases.push_back(base);
        auto* factory = new Factory(nullptr, nullptr, x, 0, 60, 0, c, c, map, 500, 1000, ~c);
        game.spatialGrid.Insert(*factory);
        game.factories.push_back(factory);
        auto* tank = new Tank(map, x, 0, 0, c, c, float(c));
        tank->id = c;
        tank->SetWeapon(w[5]);
        tank->controller = new TankController(tank, false, map);
        game.tanks.push_back(tank);
        game.controllers.push_back(tank->controller);
        game.spatialGrid.Update(*tank);
    }
    for (int i = 0; i < 40; ++i) {
        const int team = i % 8;
        const TurretKind kind = i % 5 == 0 ? TurretKind::MagneticTower : TurretKind::Gun;
        auto* t = new Turret(map, team, team, -90 + float(i % 10) * 20, 0, -30 + float(i / 10) * 20, 0, kind, 0, 0, ~team);
        game.spatialGrid.Insert(*t);
        game.turrets.push_back(t);
        if (kind == TurretKind::MagneticTower) game.AddMagnetField(t);
    }
    for (int i = 0; i < 60; ++i) {
        const int team = i % 8;
        auto* ship = new Ship(map, nullptr, -95 + float(i % 12) * 16, 1, 30 + float(i / 12) * 12, team, team,
                              float(i), 0.03f, i % 3, 30, 150, ~team);
        game.spatialGrid.Insert(*ship);
        game.ships.push_back(ship);
    }
}

void StepOfABusyGame(benchmark::State& state) {
    os::Random random(3);
    os::ScopedRandom useRandom(random);
    os::ManualClock clock(100000);
    os::ScopedClock useClock(clock);
    auto device = gfx::CreateHeadlessDevice();
    const Tuning saved = currentTuning;
    {
        Game game(nullptr, nullptr, device.get(), 800, 600, "", nullptr);
        std::unique_ptr<GameMap> map = BusyMap(game);
        game.map = map.get();
        game.spatialGrid.Reset(*map);
        game.magnetFields.Reset(*map);
        map->options.crateWeapons.clear();
        game.state = GameState::Playing;
        game.roundStartTick = clock.Ticks();
        Populate(game, map.get());
        int step = 0;
        for (auto _ : state) {
            if (step++ % 10 == 0)
                for (Tank* t : game.tanks)
                    for (int i = 0; i < 20; ++i) {
                        const float a = t->heading - 0.3f + 0.03f * float(i);
                        game.SpawnProjectile(t->position + math::Vec3(0, 1, 0), {-std::sin(a), 0, -std::cos(a)},
                                             Projectile::kShotgun, t->colour, t, t->id, 0);
                    }
            game.Step(2.4f);
            clock.Advance(10);
            if (game.particles.size() > 500) {
                state.PauseTiming();
                for (ParticleSystem* p : game.particles) delete p;
                game.particles.clear();
                state.ResumeTiming();
            }
        }
        state.counters["projectiles"] = double(game.projectiles.size());
        game.ClearObjectLists();
        game.map = nullptr;
    }
    currentTuning = saved;
}
BENCHMARK(StepOfABusyGame);

}  // namespace

BENCHMARK_MAIN();
