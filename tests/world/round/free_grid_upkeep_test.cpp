// The computer players' free grid kept by touching only what the marks of incoming shots changed
// is, in every step of a round and in every cell, the grid of the full upkeep (the 41 x 41 window
// copied from the walk grid, then the whole 5 x 5 square of every point of each shot's way), and
// the players drive the same: the round plays out the same with either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "support/small_map.h"
#include "world/ai/tank_controller.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/round/world.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace {

using Upkeep = TankController::FreeGridUpkeep;

struct Played {
    // Per step, the free grids of all controllers one after the other.
    std::vector<std::vector<uint8_t>> grids;
    std::vector<math::Vec3> positions;  // of the tanks at the end
    std::vector<float> headings;
    size_t marked = 0;  // cells on a shot's way, summed over the steps
    size_t stale = 0;   // of them, outside the window the controller refreshes
    size_t inFlight = 0;  // shots in flight, summed over the steps
};

// Six computer players of the four personalities and five gun turrets fight a round on a map of
// side 96 with two walls, with quick reloads so that shots fly all the time.
Played Play(Upkeep upkeep, bool wrap, int steps) {
    TankController::freeGridUpkeep = upkeep;
    os::ManualClock clock(100000);
    os::ScopedClock useClock(clock);
    os::Random random(17);
    os::ScopedRandom useRandom(random);
    ResetObjectIds();
    TankController::ResetSharedWobble();
    const Tuning saved = currentTuning;
    GameSettings& s = currentTuning.settings;
    s = GameSettings{};
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    s.TurretRange = 40;
    s.TurretHpPerLevel = 100;
    //                                 kind name ammo ship tank building reload speed
    currentTuning.weapons[0] = WeaponDef(0, "Cannon", 0, 5, 3, 20, 12, 1.0f, 0, 0, 0);
    currentTuning.weapons[2] = WeaponDef(2, "Gun", 0, 2, 2, 4, 20, 0.8f, 0, 0, 0);

    Played played;
    World world;
    std::string error;
    std::unique_ptr<GameMap> map =
        smallmap::Square{.side = 96, .wrap = wrap, .walls = {smallmap::Box(-10, -30, -6, 10), smallmap::Box(10, 5, 30, 9)}}
            .Build(&world, &error);
    EXPECT_TRUE(map) << error;
    if (!map) return played;
    world.map = map.get();
    world.spatialGrid.Reset(*map);
    world.magnetFields.Reset(*map);
    map->options.crateWeapons.clear();
    world.roundStartTick = clock.Ticks();
    const float spots[6][2] = {{-35, -35}, {35, -35}, {-35, 35}, {35, 35}, {0, -40}, {0, 40}};
    for (int c = 0; c < 6; ++c) {
        auto* tank = new Tank(map.get(), spots[c][0], 0, spots[c][1], c, c, float(c));
        tank->id = c;
        tank->SetWeapon(currentTuning.weapons[0]);
        tank->controller = new TankController(tank, true, map.get());
        tank->controller->personality = 1 + c % 4;
        world.tanks.push_back(tank);
        world.controllers.push_back(tank->controller);
        world.spatialGrid.Update(*tank);
    }
    for (int i = 0; i < 5; ++i) {
        auto* t = new Turret(map.get(), i + 1, i + 1, -30 + 15 * float(i), 0, 8 * float(i % 2) - 4, 0,
                             TurretKind::Gun, 0, 0, ~(i + 1));
        world.spatialGrid.Insert(*t);
        world.turrets.push_back(t);
        for (TankController* c : world.controllers) c->AddDanger(t);
    }

    for (int step = 0; step < steps; ++step) {
        world.UpdateTanks(1);
        world.Step(1);
        played.inFlight += world.projectiles.size();
        clock.Advance(10);
        std::vector<uint8_t> all;
        for (const TankController* c : world.controllers) {
            all.insert(all.end(), c->freeGrid.begin(), c->freeGrid.end());
            int r0 = 0, c0 = 0;
            const bool placed = c->tank && c->CellOf(c->tank->position.x, c->tank->position.z, r0, c0);
            for (int r = 0; r < c->gridRows; ++r)
                for (int col = 0; col < c->gridCols; ++col) {
                    if (c->FreeAt(r, col) != 2) continue;
                    ++played.marked;
                    played.stale += !placed || std::abs(r - r0) > 20 || std::abs(col - c0) > 20;
                }
        }
        played.grids.push_back(std::move(all));
    }
    for (const Tank* t : world.tanks) {
        played.positions.push_back(t->position);
        played.headings.push_back(t->heading);
    }
    world.ClearObjectLists();
    world.map = nullptr;
    currentTuning = saved;
    TankController::freeGridUpkeep = Upkeep::Incremental;
    return played;
}

TEST(FreeGridUpkeep, TheIncrementalGridIsTheFullRecomputationsInEveryCellOfEveryStep) {
    constexpr int kSteps = 600;
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap-around map" : "bounded map");
        const Played full = Play(Upkeep::Full, wrap, kSteps);
        const Played incremental = Play(Upkeep::Incremental, wrap, kSteps);
        ASSERT_EQ(full.grids.size(), size_t(kSteps));
        ASSERT_EQ(incremental.grids.size(), size_t(kSteps));
        for (int step = 0; step < kSteps; ++step) {
            const std::vector<uint8_t>& a = full.grids[size_t(step)];
            const std::vector<uint8_t>& b = incremental.grids[size_t(step)];
            ASSERT_EQ(a.size(), b.size()) << "step " << step;
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i], b[i]) << "step " << step << ", controller " << i / (96 * 96) << ", cell " << i % (96 * 96);
        }
        EXPECT_EQ(incremental.positions, full.positions);
        EXPECT_EQ(incremental.headings, full.headings);
        EXPECT_EQ(incremental.inFlight, full.inFlight);
        // The round exercised what the upkeep must get right: many shots, their ways marked, and
        // marks left behind outside the window, which only a later refresh may clear.
        EXPECT_GT(full.inFlight, size_t(kSteps));
        EXPECT_GT(full.marked, size_t(10000));
        EXPECT_GT(full.stale, size_t(1000));
    }
}

}  // namespace
