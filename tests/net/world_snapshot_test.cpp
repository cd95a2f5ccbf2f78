// The snapshots between two worlds, linked without the game: what a host's world sends, a
// client's world follows once it has crossed the wire.
#include <gtest/gtest.h>

#include <memory>

#include "net/snapshot.h"
#include "net/world_snapshot.h"
#include "support/small_map.h"
#include "world/ai/tank_controller.h"
#include "world/objects/tank.h"
#include "world/round/world.h"

namespace {

// One side's world on its own copy of a small map.
struct Side {
    Side() {
        map = smallmap::Square{.side = 200}.Build(&world);
        world.map = map.get();
        world.spatialGrid.Reset(*map);
    }
    ~Side() {
        world.ClearObjectLists();
        world.map = nullptr;
    }
    Tank* AddTank(int id, float x, float z, float heading) {
        auto* tank = new Tank(map.get(), x, 0, z, id, id, heading);
        tank->id = id;
        tank->controller = new TankController(tank, false, map.get());
        world.tanks.push_back(tank);
        world.controllers.push_back(tank->controller);
        return tank;
    }

    World world;
    std::unique_ptr<GameMap> map;
};

TEST(WorldSnapshots, AClientWorldFollowsTheHostsTanksScoreGoldAndClockButKeepsItsOwnTank) {
    Side host, client;
    Tank* hostOwn = host.AddTank(0, 10, 20, 1.0f);
    Tank* hostOther = host.AddTank(1, -30, 40, 2.0f);
    hostOwn->velocity = {0.1f, 0, 0};
    hostOther->velocity = {0, 0, -0.2f};
    hostOther->control = {0.5f, 0, 0};
    hostOther->turn = 3;
    host.world.score = {5, 7, 0, 0, 0, 0, 0, 0};
    hostOther->controller->gold = 250;
    host.world.roundStartTick = 1000;

    // The client drives tank 1 itself; tank 0 stands far from where the host has it.
    Tank* clientOther = client.AddTank(0, 60, 60, 0);
    Tank* clientOwn = client.AddTank(1, -30, 45, 0);
    client.world.localTank = clientOwn;

    std::optional<TankSnapshot> tanks = DecodeTankSnapshot(EncodeTankSnapshot(TankSnapshotOf(host.world, 4)));
    std::optional<WorldSnapshot> world = DecodeWorldSnapshot(EncodeWorldSnapshot(WorldSnapshotOf(host.world, 9, 4000)));
    ASSERT_TRUE(tanks && world);
    EXPECT_EQ(tanks->sequence, 4);
    EXPECT_EQ(world->sequence, 9);
    FollowTankSnapshot(client.world, *tanks);
    FollowWorldSnapshot(client.world, *world, 50000);

    EXPECT_FLOAT_EQ(clientOther->position.x, 10);
    EXPECT_FLOAT_EQ(clientOther->position.z, 20);
    EXPECT_FLOAT_EQ(clientOther->velocity.x, 0.1f);
    EXPECT_FLOAT_EQ(clientOther->heading, 1.0f);
    EXPECT_FLOAT_EQ(clientOwn->position.z, 45);
    EXPECT_FLOAT_EQ(clientOwn->velocity.z, 0);
    EXPECT_FLOAT_EQ(clientOwn->turn, 0);
    EXPECT_EQ(client.world.score, host.world.score);
    EXPECT_FLOAT_EQ(clientOwn->controller->gold, 250);
    EXPECT_EQ(client.world.roundStartTick, 50000u - 3000u);
}

}  // namespace
