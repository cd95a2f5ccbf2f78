// The computer player's moving half: path search over hand-made graphs, the target choice of a
// decision round, base attacks, and what one step does for humans, bound units, base visits,
// stuck tanks, dodging and the shared wobble.
#include "ai_fixture.h"
#include "shell/input/input_slot.h"

using namespace aitest;
using objtest::Box;
using objtest::Placed;
using objtest::SquareMap;

namespace {

// The map is 128 on a side and is not compiled, so the waypoint graph holds just the nodes a test
// adds. The members depend on each other in the order they are declared: map, world, tank,
// controller.
class NavigationTest : public AiTest {
protected:
    explicit NavigationTest(std::vector<WallRecord> walls = {}) : map(SquareMap(128, false, std::move(walls))) {}

    // This runs the controller alone. Its orders end up in the tank's control and nothing moves
    // the tank, so a test can check the orders of a single step or keep the tank stuck on purpose.
    void Step(TankController& c, float dt = 2) {
        c.UpdateAi(dt, world.shots, world.turrets, world.tanks, world.volcanoes, world.minerals, world.bases,
                   world.factories, world.ships, world.crates);
    }
    void Think(TankController& c) {
        c.Think(world.turrets, world.tanks, world.volcanoes, world.bases, world.factories, world.ships);
    }
    Tank* TankAt(float x, float z, int team, bool menuOpen = false) {
        return static_cast<Tank*>(world.Place({ObjectKind::Tank, x, z, team, menuOpen}));
    }

    std::unique_ptr<GameMap> map;
    AiWorld world{*map};
    Tank* tank = TankAt(0, 0, 0);
    TankController& ai = world.Drive(tank, kPlayerHard);
};

// A copy of the path with const pointers, so that it can be compared with a written list of nodes
// in one go.
std::vector<const NavNode*> Nodes(const TankController& c) { return {c.path.begin(), c.path.end()}; }

// The two ways mirror each other about z = 64 and are equally long, so length cannot decide. The
// plain search takes the way linked first and ignores the danger; the safe one must give it up for
// the other.
TEST_F(NavigationTest, TheSafeSearchGoesRoundDangerThatThePlainOneTakes) {
    // Two ways from a to d: over b1 and b2 (linked first) or over c1 and c2.
    NavNode* a = AddNode(*map, 20, 64);
    NavNode* b1 = AddNode(*map, 50, 100);
    NavNode* b2 = AddNode(*map, 78, 100);
    NavNode* c1 = AddNode(*map, 50, 28);
    NavNode* c2 = AddNode(*map, 78, 28);
    NavNode* d = AddNode(*map, 108, 64);
    Link(a, b1);
    Link(a, c1);
    Link(b1, b2);
    Link(c1, c2);
    Link(b2, d);
    Link(c2, d);
    // The danger is written straight into the grid at the cell of b2 alone, without a turret that
    // would spread it to other nodes.
    ai.enemyDanger[ai.CellIndex(b2->x, b2->z)] = 5;
    ai.FindPath(At(*map, a), At(*map, d), TankController::kPlainPath);
    EXPECT_EQ(Nodes(ai), (std::vector<const NavNode*>{a, b1, b2, d}));
    ai.FindPath(At(*map, a), At(*map, d), TankController::kSafePath);
    EXPECT_EQ(Nodes(ai), (std::vector<const NavNode*>{a, c1, c2, d}));
}

// The three outcomes differ: a path found replaces the old one, a search within one node keeps the
// old one, and a search that fails clears it.
TEST_F(NavigationTest, APathThatCannotBeWalkedIsNoPathAndOneToTheSameNodeChangesNothing) {
    NavNode* a = AddNode(*map, 20, 64, 5);
    NavNode* b = AddNode(*map, 64, 64);
    NavNode* apart = AddNode(*map, 108, 64);
    NavNode* e = AddNode(*map, 64, 20);
    Link(a, b);
    a->links.push_back(nullptr);  // an empty link slot, as a map file may hold
    // Here the empty slot comes first, so a search that stopped at the first null would miss the
    // link behind it.
    b->links.insert(b->links.begin(), nullptr);
    ai.FindPath(At(*map, a), At(*map, b), TankController::kSafePath);
    ASSERT_EQ(Nodes(ai), (std::vector<const NavNode*>{a, b}));

    // The end is 2 and 1 cells off the middle of a, inside its radius of 5, so both points belong
    // to a.
    ai.FindPath(At(*map, a), At(*map, a) + math::Vec3(2, 0, 1), TankController::kSafePath);
    EXPECT_EQ(Nodes(ai), (std::vector<const NavNode*>{a, b})) << "start and end in one node";

    ai.FindPath(At(*map, a), At(*map, apart), TankController::kSafePath);
    EXPECT_TRUE(ai.path.empty()) << "the end lies apart";

    // Links one way only: the end reaches a and b, which lead only to each other.
    e->AddLink(a);
    e->AddLink(b);
    b->AddLink(a);
    // Links lead from e to a and b, but none leads back to e. Going from a along the links would
    // pass between a and b for ever, so the search has to notice this and return no path.
    ai.FindPath(At(*map, a), At(*map, e), TankController::kPlainPath);
    EXPECT_TRUE(ai.path.empty()) << "a walk round in circles";
}

// The wall covers x from 10 to 14 and z from -20 to 20, so it hides what lies straight to the
// right of the tank at the origin.
class WalledNavigationTest : public NavigationTest {
protected:
    WalledNavigationTest() : NavigationTest({Box(10, -20, 14, 20)}) {}
};

// The node behind the wall is 20 cells away and the one in sight 30, so distance alone would
// choose the wrong one. Both are linked to the end, so either would give a path and only the first
// node tells them apart.
TEST_F(WalledNavigationTest, APointOutsideEveryNodeStartsAtTheNearestNodeInSight) {
    const int cx = 64, cz = 64;  // the cell of (0, 0)
    NavNode* behindWall = AddNode(*map, cx + 20, cz, 2);
    NavNode* inSight = AddNode(*map, cx - 30, cz, 2);
    NavNode* end = AddNode(*map, cx, cz + 50, 2);
    Link(behindWall, end);
    Link(inSight, end);
    ai.FindPath({0, 0, 0}, At(*map, end), TankController::kPlainPath);
    // Reading the front of an empty path is undefined, so the test stops here if no path was
    // found.
    ASSERT_FALSE(ai.path.empty());
    EXPECT_EQ(ai.path.front(), inSight);
}

TEST_F(WalledNavigationTest, TheRoundPicksTheTargetByKindDistanceAndSight) {
    struct Case {
        const char* name;
        std::vector<Placed> placed;  // the first one listed is the expected target, if any
        bool expectTarget;
        int state = TankController::kStateIdle;
    };
    // The factor of two applies to squared distances. With the ship at 50 the limit is 2 * 2500 =
    // 5000: a tank at 60 has 3600 and is chosen, one at 75 has 5625 and loses to the ship. On
    // plain distances the limit would be 100 and the second case would choose the tank. In the
    // turret case the factory is much nearer, at about 7 units, and is still passed over.
    const Case cases[] = {
        {"a tank nearer than twice the ship",
         {{ObjectKind::Tank, 0, -60, 1}, {ObjectKind::Ship, 0, 50, 1}},
         true},
        {"a ship when the tank is further than twice its distance",
         {{ObjectKind::Ship, 0, 50, 1}, {ObjectKind::Tank, 0, -75, 1}},
         true},
        {"with no ships any tank in sight before turrets",
         {{ObjectKind::Tank, -55, -55, 1}, {ObjectKind::Turret, 0, 10, 1}},
         true},
        {"a tank in its menu is left alone",
         {{ObjectKind::Turret, 0, 30, 1}, {ObjectKind::Tank, 0, 10, 1, true}},
         true},
        {"nothing through the wall",
         {{ObjectKind::Tank, 30, 0, 1}, {ObjectKind::Turret, 30, 5, 1}},
         false},
        {"the nearest turret in the first band that holds one",
         {{ObjectKind::Turret, -20, 0, 1}, {ObjectKind::Turret, -25, 0, 1}, {ObjectKind::Factory, -5, 5, 1}},
         true},
        {"an attacker takes the base over the tank",
         {{ObjectKind::Base, -60, 0, 1}, {ObjectKind::Tank, -10, 0, 1}},
         true,
         TankController::kStateAttackingBase},
        {"own things are no targets", {{ObjectKind::Tank, -10, 0, 0}, {ObjectKind::Turret, -20, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a world of its own on the shared map, so objects of earlier cases are not
        // in the lists it looks through.
        AiWorld w(*map);
        Tank* t = w.Add(new Tank(map.get(), 0, 0, 0, 0, 0, 0));
        TankController& ctl = w.Drive(t, kPlayerHard);
        std::vector<GameObject*> objects;
        for (const Placed& p : c.placed) objects.push_back(w.Place(p));
        ctl.aiState = c.state;
        // An attacker needs to know which base it is after, so the goal is set to the first object
        // listed, the base.
        if (c.state == TankController::kStateAttackingBase) ctl.goalPoint = objects.front()->position;
        ctl.Think(w.turrets, w.tanks, w.volcanoes, w.bases, w.factories, w.ships);
        EXPECT_EQ(ctl.target, c.expectTarget ? objects.front() : nullptr);
        // The aim error is switched on for tanks only; it must be off for buildings, ships and
        // when there is no target.
        EXPECT_EQ(ctl.aimErrorOn, ctl.target && ctl.target->kind == ObjectKind::Tank);
    }
}

// The tank's own base is as far away as the enemy's, 40 units, so only the team can decide.
// Without an enemy base the state must not change.
TEST_F(NavigationTest, ABaseAttackNeedsAnEnemyBase) {
    world.Place({ObjectKind::Base, 40, 0, 0});
    ai.aiState = TankController::kStateIdle;
    ai.TargetEnemyBuilding(world.bases);
    EXPECT_EQ(ai.aiState, TankController::kStateIdle);

    GameObject* enemy = world.Place({ObjectKind::Base, -40, 0, 1});
    ai.turretsResearched = true;
    ai.TargetEnemyBuilding(world.bases);
    EXPECT_EQ(ai.aiState, TankController::kStateAttackingBase);
    EXPECT_EQ(ai.goalPoint, enemy->position);
    EXPECT_EQ(tank->GetMode(), 1);
}

// The timers run for a human's controller too, 5 - 2 = 3, but it makes no decisions. A unit bound
// to an input slot is left alone in the same way, even though its controller is an AI.
TEST_F(NavigationTest, HumansAndBoundUnitsAreNotDriven) {
    TankController human(TankAt(10, 10, 1), false, map.get());
    human.buildTimer = 5;
    Step(human, 2);
    EXPECT_EQ(human.buildTimer, 3);
    EXPECT_EQ(human.thinkTimer, 0) << "no decision round";

    // A human's input slot drives this unit.
    const InputSlot slot;
    map->inputBinding[size_t(tank->id)] = &slot;
    Step(ai);
    EXPECT_EQ(ai.thinkTimer, 0);
    EXPECT_EQ(ai.aiState, TankController::kStateReset);
    // The slot is a local variable and the map lives longer, so the pointer must not stay in it.
    // Clearing it also hands the unit back to the AI, which decides in its very next step.
    map->inputBinding[size_t(tank->id)] = nullptr;
    Step(ai);
    EXPECT_GT(ai.thinkTimer, 0);
}

// An open menu is how the controller learns that the tank is in its base. One step buys, closes
// the menu and clears the path, and sets thinkTimer to 0 although 300 was left, so the next
// decision need not wait.
TEST_F(NavigationTest, ABaseVisitShopsAndStartsOver) {
    NavNode* a = AddNode(*map, 64, 64);
    ai.path.push_back(a);
    ai.aiState = TankController::kStateGoingHome;
    ai.thinkTimer = 300;
    ai.gold = 100;
    tank->menuOpen = true;
    Step(ai);
    EXPECT_FALSE(tank->menuOpen);
    EXPECT_TRUE(tank->menuDismissed);
    EXPECT_LT(ai.gold, 100);
    EXPECT_TRUE(ai.path.empty());
    EXPECT_EQ(ai.aiState, TankController::kStateIdle);
    EXPECT_EQ(ai.thinkTimer, 0);
}

// Thirty steps of 10 without moving make up the 300 that count as stuck, and the step after them
// starts the escape. That step already takes its own 10 off, which leaves 290, so the thirty steps
// at the end are enough to use it up.
TEST_F(NavigationTest, AStuckTankEscapesForAWhileAndThenDrivesOn) {
    ai.goalPoint = {50, 0, 0};
    float t = 0;
    for (; t < 300; t += 10) Step(ai, 10);  // it never moves
    EXPECT_FALSE(ai.escaping);
    Step(ai, 10);
    ASSERT_TRUE(ai.escaping);
    EXPECT_EQ(ai.stuckTime, 300 - 10);
    // The tank stands at the origin, so these bounds keep the escape point within 10 units of it
    // on each axis.
    EXPECT_LE(std::fabs(ai.escapePoint.x), 10);
    EXPECT_LE(std::fabs(ai.escapePoint.z), 10);
    // Straight for the escape point, at full thrust on the longer axis.
    const math::Vec3 c = tank->control;
    // A positive dot product means the control points toward the escape point and not away from
    // it.
    EXPECT_GT(c.x * ai.escapePoint.x + c.z * ai.escapePoint.z, 0);
    EXPECT_FLOAT_EQ(std::max(std::fabs(c.x), std::fabs(c.z)), 1);
    for (int i = 0; i < 30; ++i) Step(ai, 10);
    EXPECT_FALSE(ai.escaping);
}

// Both players get the same shot coming straight at them, and with no goal to steer for, a control
// other than zero can only come from dodging.
TEST_F(NavigationTest, OnlyTheCleverPlayersDodge) {
    for (int personality : {kPlayerHard, kPlayerMediumAttack}) {
        SCOPED_TRACE(personality);
        ai.Reset();
        ai.personality = personality;
        Shot shot(map.get(), 1, {0, 1, 20}, {0, 0, -0.5f});
        world.shots = {&shot};
        Step(ai);
        // The list holds the address of a local shot that dies at the end of this round.
        world.shots.clear();
        // The shot's lane is five cells wide: the nearest free cell lies three across.
        if (personality == kPlayerHard) {
            EXPECT_EQ(tank->control, math::Vec3(1, 0, 1));
        } else {
            EXPECT_EQ(tank->control, math::Vec3());
        }
    }
}

// The countdown goes down by one for each call, whatever the elapsed time. Sixty steps of two
// controllers are 120 calls, so it runs out once and two offsets are seen; with a countdown each,
// both would still have their first.
TEST_F(NavigationTest, EasyPlayersShareOneWobble) {
    TankController& other = world.Drive(TankAt(-40, 40, 2), kPlayerEasy);
    ai.personality = kPlayerEasy;
    std::vector<math::Vec3> offsets;
    for (int i = 0; i < 60; ++i) {
        Step(ai);
        Step(other);
        EXPECT_EQ(tank->control, other.tank->control) << "step " << i;
        // Only changes are recorded, so the length of the list is the number of offsets used.
        if (offsets.empty() || offsets.back() != tank->control) offsets.push_back(tank->control);
    }
    // Two controllers share the countdown of 100: the offset renews after 50 steps of each.
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NE(offsets[0], math::Vec3());
}

}  // namespace
