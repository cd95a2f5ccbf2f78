// Computer players on small compiled maps with the world step running: finding a way round a
// wall, choosing and changing goals, and firing only at what they see.
#include <cmath>

#include "ai_fixture.h"

using namespace aitest;
using objtest::Box;
using objtest::Placed;
using objtest::SquareMap;

namespace {

// The comparisons are strict, so a point exactly on an edge is not inside and a tank may touch the
// wall.
bool InsideBox(const math::Vec3& p, float x0, float z0, float x1, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

// The map reaches from -48 to 48, which leaves a gap of 18 units at each end of the wall. The
// constructor compiles the map with its wall already in place, so the walk grid and the waypoints
// take it into account.
class ScenarioTest : public AiTest {
protected:
    // A wall across the middle of the map, from z = -30 to 30.
    std::unique_ptr<GameMap> map = SquareMap(96, false, {Box(-4, -30, 4, 30)});
    AiWorld world{*map};

    ScenarioTest() { Compile(*map); }

    Volcano* VolcanoAt(float x, float z, int gold) {
        Volcano* v = world.Add(new Volcano(map.get(), nullptr, 0, x, 0, z));
        v->goldCount = gold;
        return v;
    }
    Tank* TankAt(float x, float z, int team) {
        return static_cast<Tank*>(world.Place({ObjectKind::Tank, x, z, team}));
    }
    // One decision round without a world step: nothing moves and no timers run, so a test can
    // change the world between two rounds.
    void Think(TankController& c) {
        c.Think(world.turrets, world.tanks, world.volcanoes, world.bases, world.factories, world.ships);
    }
};

// Tank and volcano lie on the line z = 0 with the wall between them, so the straight way is
// blocked. The test first checks the plan after one step, then lets the tank drive it.
TEST_F(ScenarioTest, AComputerTankDrivesRoundAWallToTheGoldBehindIt) {
    ASSERT_GT(map->waypoints.size(), 3u);
    Volcano* volcano = VolcanoAt(25, 0, 20);
    Tank* tank = TankAt(-25, 0, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);

    world.Step(2.4f);
    EXPECT_EQ(ai.goalObject, volcano);
    EXPECT_EQ(ai.aiState, TankController::kStateGathering);
    ASSERT_GE(ai.path.size(), 2u);
    bool roundTheEnd = false;
    // The wall ends at z = -30 and 30, so a way round it needs a node further out than that; which
    // end it takes is left open.
    for (const NavNode* n : ai.path) roundTheEnd |= std::fabs(At(*map, n).z) > 30;
    EXPECT_TRUE(roundTheEnd) << "the way leads past an end of the wall";

    float nearest = 1e9f;
    for (int step = 0; step < 3000 && nearest > 10; ++step) {
        world.Step(2.4f);
        // This is checked after each step, since a tank cutting through the wall would also
        // arrive.
        ASSERT_FALSE(InsideBox(tank->position, -4, -30, 4, 30)) << "step " << step;
        nearest = std::min(nearest, std::hypot(tank->position.x - 25, tank->position.z));
    }
    EXPECT_LE(nearest, 10);
}

// The first volcano is 5 units away and the second about 60, so the nearer one is chosen while it
// has gold. Each change of the world is followed by a decision round, which must see it.
TEST_F(ScenarioTest, GoalsChangeWhenTheyGoAway) {
    Volcano* first = VolcanoAt(-30, 40, 10);
    Volcano* second = VolcanoAt(30, 40, 10);
    Tank* tank = TankAt(-30, 35, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);
    Think(ai);
    ASSERT_EQ(ai.goalObject, first);
    EXPECT_EQ(ai.goalPoint, first->position);

    // Gathered: once near, the round drops the goal, and an empty volcano gives way to the other.
    ai.path.clear();
    first->goldCount = 0;
    Think(ai);
    // Two rounds are needed: the first drops the goal that has been reached, the second chooses a
    // new one.
    Think(ai);
    EXPECT_EQ(ai.goalObject, second);
    EXPECT_EQ(ai.aiState, TankController::kStateGathering);
    EXPECT_EQ(ai.goalPoint, second->position);

    // Rich with turrets researched: an enemy base becomes the goal, and its loss ends the attack.
    world.Place({ObjectKind::Base, 30, -40, 1});
    ai.gold = 60;
    ai.turretsResearched = true;
    Think(ai);
    EXPECT_EQ(ai.aiState, TankController::kStateAttackingBase);
    EXPECT_EQ(ai.goalPoint, world.bases.front()->position);
    delete world.bases.front();
    world.bases.clear();
    // The base is deleted, so it has to be gone from the list and the grid alike before the next
    // round looks for objects.
    world.grid.Reset(*map);
    Think(ai);
    EXPECT_NE(ai.aiState, TankController::kStateAttackingBase);

    // A nuke sends even a poor tank after a base.
    world.Place({ObjectKind::Base, 30, -40, 1});
    // Gold and research are taken away, so the weapon is the only reason left to attack.
    ai.gold = 0;
    ai.turretsResearched = false;
    ai.SetWeapon(currentTuning.weapons[6]);
    Think(ai);
    EXPECT_EQ(ai.aiState, TankController::kStateAttackingBase);
}

// The tank, the volcano and the base all lie on the same side of the wall, so the way is open. It
// starts with 95 gold, 6 units from the volcano, and has to turn away from the gold to go
// shopping.
TEST_F(ScenarioTest, ARichTankGatheringGoldGoesHomeToShop) {
    VolcanoAt(-30, 30, 10);
    Base* home = static_cast<Base*>(world.Place({ObjectKind::Base, -30, -25, 0}));
    Tank* tank = TankAt(-30, 24, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);
    ai.gold = 95;
    bool headedHome = false;
    for (int step = 0; step < 4000 && !ai.turretsResearched && !ai.magnetResearched; ++step) {
        world.Step(2.4f);
        // The goal is remembered as soon as it is seen, because the visit itself starts the
        // controller over and the goal may be another by the end of the loop.
        headedHome |= ai.goalPoint == home->position;
    }
    EXPECT_TRUE(headedHome);
    EXPECT_TRUE(ai.turretsResearched || ai.magnetResearched) << "it shopped in its base";
    // This flag is set when the AI closes the base menu, so the research was bought on a visit and
    // not on the way.
    EXPECT_TRUE(tank->menuDismissed);
}

// Both tanks are of other teams. The line to the one at (20, 0) crosses the wall, the line to the
// one at (-25, -45) does not.
TEST_F(ScenarioTest, ItFiresAtAnEnemyInSightAndNotThroughTheWall) {
    Tank* tank = TankAt(-25, 0, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);
    Tank* hidden = TankAt(20, 0, 1);       // behind the wall
    Tank* inSight = TankAt(-25, -45, 2);  // past the wall's end
    for (int step = 0; step < 600; ++step) {
        world.Step(1.0f);
        // Both are put back after each step, so that nothing in the world step can carry one into
        // sight or the other out of it.
        hidden->SetPosition(20, hidden->position.y, 0);
        inSight->SetPosition(-25, inSight->position.y, -45);
    }
    // Looking up a target that was never shot at adds it with a count of 0, so a missing entry
    // reads as no shots.
    EXPECT_EQ(world.shotsAt[hidden], 0);
    EXPECT_GT(world.shotsAt[inSight], 0);
    EXPECT_EQ(ai.target, inSight);
}

// Four enemy turrets stand 16 to 18 units from the base. The tank has turrets researched and gold
// for two at 10 each, and starts across the wall from its base, so it needs a path to get there.
TEST_F(ScenarioTest, ABaseBesiegedByEnemyTurretsIsDefended) {
    Base* home = static_cast<Base*>(world.Place({ObjectKind::Base, -30, -20, 0}));
    for (float dx : {-10.0f, -5.0f, 5.0f, 10.0f}) world.Place({ObjectKind::Turret, -30 + dx, -35, 1});
    Tank* tank = TankAt(30, 20, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);
    ai.gold = 20;
    ai.turretsResearched = true;
    Think(ai);
    EXPECT_EQ(ai.aiState, TankController::kStateDefending);
    EXPECT_EQ(ai.goalPoint, home->position);
    EXPECT_EQ(tank->GetMode(), 1);
    EXPECT_FALSE(ai.path.empty());
}

// The tank starts 40 units from the enemy base, within the 45 the turret is checked against below.
// The second controller takes no part in the building; it is there to show that the danger of a
// new turret reaches the grids of the other side as well.
TEST_F(ScenarioTest, ANearbyAttackerBuildsATurretAndItsEnemyLearnsItsDanger) {
    Base* target = static_cast<Base*>(world.Place({ObjectKind::Base, -30, -30, 1}));
    Tank* tank = TankAt(-30, 10, 0);
    TankController& ai = world.Drive(tank, kPlayerHard, 60);
    ai.turretsResearched = true;
    TankController& enemy = world.Drive(TankAt(30, 40, 1), kPlayerHard);
    for (int step = 0; step < 3000 && world.turretsBuilt == 0; ++step) world.Step(2.4f);
    ASSERT_GT(world.turretsBuilt, 0);
    const Turret* built = world.turrets.back();
    EXPECT_EQ(built->team, 0);
    EXPECT_LT(map->DistanceSq(built->position.x, built->position.z, target->position.x, target->position.z), 45 * 45);
    int row, column;
    // Row and column have no value until CellOf has filled them in, so the test stops if it fails.
    ASSERT_TRUE(enemy.CellOf(built->position.x, built->position.z, row, column));
    // Danger is 1 in the turret's own cell, so more than 0.5 there means the turret was added. For
    // this controller it is an enemy's, so the friendly grid stays at 0.
    EXPECT_GT(enemy.EnemyDangerAt(row, column), 0.5f);
    EXPECT_EQ(enemy.FriendlyDangerAt(row, column), 0);
}

}  // namespace
