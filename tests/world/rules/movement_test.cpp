/*
 * Checks what happens to tanks and ships as they move: the map's edges, magnetic fields, crates
 * and nuggets picked up, and a new ship leaving its factory. There is no shared setup, so each
 * test chooses its own map, places its objects and calls MoveTank or MoveShip directly. Effects
 * are read from position, velocity, the object lists and the controller's gold and ammo. Who may
 * take a crate depends on the network role, so those tests also set up a session.
 */
#include "net/net_session.h"
#include "rules_fixture.h"
#include "world/ai/tank_controller.h"

namespace rulestest {
namespace {

class MovementTest : public RulesTest {};

TEST_F(MovementTest, ATankStaysOnTheMap) {
    // A bounded map of 200 ends at 100 and holds the tank 1.9 inside, at 98.1. A wrapping map of
    // 400 shifts it by one map size: 201 - 400 = -199 and -201 + 400 = 199.
    struct Case {
        bool wrap;
        float S, x, z;
        float expectX, expectZ;
    } cases[] = {
        {false, 200, 100, -100, 98.1f, -98.1f},
        {false, 200, -99, 99.5f, -98.1f, 98.1f},
        {true, 400, 201, 0, -199, 0},
        {true, 400, -201, 202, 199, -198},
    };
    for (const Case& c : cases) {
        UseMap(c.S, c.wrap);
        Tank* t = AddTank(0, 0, 0, 0, true);
        t->SetPosition(c.x, 1.1f, c.z);
        game.MoveTank(*t, 1);
        EXPECT_NEAR(t->position.x, c.expectX, 1e-4) << c.x;
        EXPECT_NEAR(t->position.z, c.expectZ, 1e-4) << c.z;
        game.ClearWorld();
    }
}

TEST_F(MovementTest, TheFieldOfAnEnemyTowerPushesATankAway) {
    UseMap(200, false);
    Turret* tower = AddTurret(1, 0, 0, TurretKind::MagneticTower);
    game.AddMagnetField(tower);
    // The enemy stands on the positive x side, so being pushed away shows as a positive x
    // velocity.
    Tank* enemy = AddTank(0, 0, 8, 0, true);
    Tank* friendly = AddTank(1, 1, -8, 0, true);
    game.MoveTank(*enemy, 1);
    game.MoveTank(*friendly, 1);
    EXPECT_GT(enemy->velocity.x, 0);
    EXPECT_EQ(friendly->velocity.x, 0);
    // Taken away, the field is gone.
    game.RemoveMagnetField(tower);
    // The earlier push is wiped out, so any speed found after the next move would have to come
    // from the field.
    enemy->velocity = {};
    game.MoveTank(*enemy, 1);
    EXPECT_NEAR(enemy->velocity.x, 0, 1e-6);
}

TEST_F(MovementTest, ATankTakesARisenCrateAndItsWeapon) {
    UseMap(200, false);
    NetSession& session = Host();
    Tank* t = AddTank(0, 0, 10, 10, true);
    Crate* crate = game.SpawnCrate(currentTuning.weapons[4], 10, -5, 10);
    // Drops what the spawn queued, so that the single event expected below is the one for the
    // pickup.
    FreeEvents(session.eventsToAll);
    game.MoveTank(*t, 1);
    EXPECT_EQ(game.crates.size(), 1u) << "still buried";
    crate->SetPosition(10, -2, 10);
    game.MoveTank(*t, 1);
    EXPECT_TRUE(game.crates.empty());
    EXPECT_EQ(t->weapon.kind, 4);
    EXPECT_EQ(t->controller->ammo, 5);
    ASSERT_EQ(session.eventsToAll.size(), 1u);
    EXPECT_EQ(session.eventsToAll[0]->words[0], 16);
    EXPECT_EQ(session.eventsToAll[0]->words[2], 0) << "taken, not blown up";
    // The crate has to leave the spatial grid as well as the list, so every cell is searched.
    for (int c = 0; c < game.spatialGrid.CellCount(); ++c)
        for (GameObject* o : game.spatialGrid[c]) EXPECT_NE(o->kind, ObjectKind::Crate);
}

TEST_F(MovementTest, OnAClientOnlyTheLocalTankTakesCrates) {
    UseMap(200, false);
    game.session = new NetSession;
    // A joined session makes this machine a client. The crate under the remote tank, at x 10, must
    // stay.
    game.session->joined = true;
    Tank* remote = AddTank(1, 1, 10, 10, false);
    Tank* local = AddTank(0, 0, -10, -10, true);
    game.localTank = local;
    game.SpawnCrate(currentTuning.weapons[4], 10, -2, 10);
    game.SpawnCrate(currentTuning.weapons[4], -10, -2, -10);
    game.MoveTank(*remote, 1);
    game.MoveTank(*local, 1);
    ASSERT_EQ(game.crates.size(), 1u);
    EXPECT_EQ(game.crates.front()->position.x, 10);
    EXPECT_EQ(local->weapon.kind, 4);
}

TEST_F(MovementTest, AShipCollectsNuggetsAtRestForItsOwner) {
    UseMap(200, false);
    Tank* t = AddTank(0, 0, -50, -50, true);
    Ship* ship = AddShip(0, 20, 20);
    ship->owner = t->id;
    // The ship collects at its probes, which are offsets from its position, so the nugget is laid
    // exactly on the first one.
    const math::Vec3 probe = ship->position + ship->probes[0];
    Mineral* falling = AddNugget(probe.x, probe.z);
    falling->atRest = false;
    // No time passes in either call, so the ship stays over the nugget and only atRest differs.
    game.MoveShip(*ship, 0);
    EXPECT_EQ(game.minerals.size(), 1u);
    falling->atRest = true;
    game.MoveShip(*ship, 0);
    EXPECT_TRUE(game.minerals.empty());
    EXPECT_EQ(t->controller->gold, 1);
}

TEST_F(MovementTest, ANewShipLeavesItsFactoryBeforeTheFactoryPushesIt) {
    UseMap(200, false);
    AddFactory(0, 0, 0);
    // The two ages lie either side of 400: below it the ship is not moved although it stands on
    // the factory, above it the ship is.
    for (double age : {300.0, 401.0}) {
        Ship* ship = AddShip(0, 0, 0);
        ship->age = age;
        const math::Vec3 at = ship->position;
        game.MoveShip(*ship, 1);
        EXPECT_EQ(ship->position == at, age < 400) << age;
        // Taken out of the grid and the list before it is deleted, so neither keeps a pointer to
        // it and the next ship is alone.
        game.spatialGrid.Remove(*ship);
        game.ships.remove(ship);
        delete ship;
    }
}

}  // namespace
}  // namespace rulestest
