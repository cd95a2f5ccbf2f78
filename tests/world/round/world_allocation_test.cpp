// What a steady round does over and over (shots fired, flying and striking with their sparks,
// objects moving from cell to cell of the spatial grid, nuggets landing and taken, path searches)
// costs no heap allocation once it has run once: the storage it needs is kept and reused. The
// allocations are counted by the drawing layer's counter (linked in as platform_gfx_allocations).
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/counters.h"
#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/input/input_slot.h"
#include "shell/particles/particle_system.h"
#include "support/small_map.h"
#include "round_tanks.h"
#include "world/ai/tank_controller.h"
#include "world/objects/mineral.h"
#include "world/objects/tank.h"
#include "world/round/world.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace {

// The heap allocations `body` makes on this thread.
template <typename Body>
uint64_t AllocationsOf(Body&& body) {
    gfx::counters.allocations = 0;
    gfx::CountAllocations(true);
    body();
    gfx::CountAllocations(false);
    return gfx::counters.allocations;
}

class SteadyRound : public ::testing::Test {
protected:
    static constexpr uint32_t kStart = 100000;

    SteadyRound() {
        EXPECT_TRUE(gfx::AllocationsCountable());
        map = roundtest::StartRound(world, "Maps//steady.map", kStart);
        // The sparks of a hit are particle systems on a device.
        globalState.device = device.get();
    }
    ~SteadyRound() override {
        DropParticles();
        world.ClearObjectLists();
        world.map = nullptr;
        globalState.device = nullptr;
        currentTuning = saved;
    }

    Tank* AddTank(int colour, float x, float z, bool human) {
        return roundtest::AddTank(world, map.get(), slots, colour, x, z, human);
    }

    void Tick() {
        world.UpdateTanks(1);
        world.Step(1);
        clock.Advance(10);
    }

    // What the game does with the particle systems once they have burnt out.
    void DropParticles() {
        for (ParticleSystem* p : world.particles) delete p;
        world.particles.clear();
    }

    os::ManualClock clock{kStart};
    os::ScopedClock useClock{clock};
    os::Random random{1};
    os::ScopedRandom useRandom{random};
    Tuning saved = currentTuning;
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    World world;
    std::unique_ptr<GameMap> map;
    std::array<InputSlot, World::kUnits> slots{};
};

// A shot fired, flying on and striking a tank with its sparks, and the particles dropped.
TEST_F(SteadyRound, AShotFromFiringToItsSparksAllocatesNothingOnceOneHasFlown) {
    Tank* shooter = AddTank(0, 0, 0, true);
    Tank* target = AddTank(1, 0, -20, true);
    auto volley = [&] {
        target->hp = Tank::kFullHp;
        for (int i = 0; i < 200 && shooter->reloadTimer > 0; ++i) Tick();
        slots[0].fire = 1;
        Tick();
        slots[0].fire = 0;
        ASSERT_EQ(world.projectiles.size(), 1u);
        for (int i = 0; i < 100 && !world.projectiles.empty(); ++i) Tick();
        ASSERT_TRUE(world.projectiles.empty());
        EXPECT_FLOAT_EQ(target->hp, Tank::kFullHp - 10) << "the shot struck";
        EXPECT_FALSE(world.particles.empty()) << "with sparks";
        DropParticles();
    };
    volley();
    EXPECT_EQ(AllocationsOf(volley), 0u);
}

// Objects going from cell to cell of the spatial grid, and a nugget that lands in it and is taken.
TEST_F(SteadyRound, MovesThroughTheSpatialGridAndANuggetsLifeAllocateNothingOnceDone) {
    Tank* tank = AddTank(0, 0, 0, true);
    const int firstCell = tank->gridCell;
    auto drive = [&] {
        for (float x : {0.0f, 40.0f, 80.0f, 40.0f, 0.0f}) {
            tank->SetPosition(x, 0, x / 2);
            world.spatialGrid.Update(*tank);
        }
        auto* nugget = new Mineral(Mineral::AtRest{}, map.get(), nullptr, 60, 0, 60);
        world.minerals.push_back(nugget);
        world.spatialGrid.Insert(*nugget);
        world.spatialGrid.Remove(*nugget);
        world.ForgetObject(nugget);
        EraseFrom(world.minerals, nugget);
        delete nugget;
    };
    drive();
    EXPECT_EQ(AllocationsOf(drive), 0u);
    EXPECT_EQ(tank->gridCell, firstCell);
}

// A computer player's path search over the waypoint graph, the second time round.
TEST_F(SteadyRound, APathSearchAllocatesNothingTheSecondTime) {
    Tank* tank = AddTank(0, -80, -80, false);
    // A ring of waypoints round the map, 40 cells apart, with one across the middle.
    std::vector<NavNode*> ring;
    for (int k = 0; k < 16; ++k) {
        const int side = k / 4, step = k % 4;
        const int x = side == 0 ? 20 + 40 * step : side == 1 ? 180 : side == 2 ? 180 - 40 * step : 20;
        const int z = side == 0 ? 20 : side == 1 ? 20 + 40 * step : side == 2 ? 180 : 180 - 40 * step;
        map->waypoints.push_back(std::make_unique<NavNode>(x, z));
        map->waypoints.back()->radius = 3;
        ring.push_back(map->waypoints.back().get());
    }
    for (size_t k = 0; k < ring.size(); ++k) {
        ring[k]->AddLink(ring[(k + 1) % ring.size()]);
        ring[(k + 1) % ring.size()]->AddLink(ring[k]);
    }
    ring[0]->AddLink(ring[8]);
    ring[8]->AddLink(ring[0]);
    TankController& ai = *tank->controller;
    auto search = [&] { ai.FindPath(tank->position, {80, 0, 80}, TankController::kSafePath); };
    search();
    ASSERT_FALSE(ai.path.empty());
    const std::deque<NavNode*> first = ai.path;
    EXPECT_EQ(AllocationsOf(search), 0u);
    EXPECT_EQ(ai.path, first);
}

}  // namespace
