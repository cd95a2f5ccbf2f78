// The controller's own operations: danger maps, purchases, free cells, the build decision, aiming,
// pickups and the projectile scan.
#include <cmath>

#include "ai_fixture.h"

using namespace aitest;
using objtest::Placed;
using objtest::SquareMap;

namespace {

constexpr int kCentre = 32;  // the cell of (0, 0) on a map of side 64

// The members are built in the order they are declared and each needs the one before it: the world
// takes the map, the tank joins the world, and the controller drives the tank. The tests then
// write the controller's grids, gold and timers directly and call one operation at a time, so no
// world step runs in between.
class ControllerTest : public AiTest {
protected:
    // The map spans -32 to 32 on both axes and does not wrap around, so a cell index is the world
    // coordinate plus 32.
    std::unique_ptr<GameMap> map = SquareMap(64, false);
    AiWorld world{*map};
    Tank* tank = world.Add(new Tank(map.get(), 0, 0, 0, 0, 0, 0));
    TankController& ai = world.Drive(tank, kPlayerHard);

    // The range is set once the turret stands and before the test hands it to AddDanger, so the
    // danger spread is the one for this range.
    Turret* TurretAt(float x, float z, int team, int range) {
        auto* t = static_cast<Turret*>(world.Place({ObjectKind::Turret, x, z, team}));
        t->range = range;
        return t;
    }
};

// The danger is 1 at the turret and falls with the squared distance. For a range of 20 the divisor
// is 200: a cell 19 rows and 6 columns away has d^2 = 361 + 36 = 397, just under 20^2 = 400, and
// still gets exp(-397/200), about 0.137. A cell 20 rows away has d^2 = 400 and gets nothing.
TEST_F(ControllerTest, ADefenceSpreadsFallingDangerIntoTheGridOfItsSide) {
    ai.AddDanger(TurretAt(0, 0, 1, 20));
    EXPECT_FLOAT_EQ(ai.EnemyDangerAt(kCentre, kCentre), 1.0f);
    EXPECT_NEAR(ai.EnemyDangerAt(kCentre + 19, kCentre + 6), std::exp(-397.0f / 200), 1e-6);
    EXPECT_EQ(ai.EnemyDangerAt(kCentre + 20, kCentre), 0) << "the edge of the range is out of it";
    EXPECT_EQ(ai.FriendlyDangerAt(kCentre, kCentre), 0);

    // A turret of the tank's own team in the same cell goes into the friendly grid alone; the
    // enemy grid must stay at 1 and not rise to 2.
    ai.AddDanger(TurretAt(0, 0, 0, 20));
    EXPECT_FLOAT_EQ(ai.FriendlyDangerAt(kCentre, kCentre), 1.0f);
    EXPECT_FLOAT_EQ(ai.EnemyDangerAt(kCentre, kCentre), 1.0f);
}

// The two turrets stand close together, so their dangers overlap in many cells. Taking one away
// must leave the share of the other, which a removal that simply cleared the cells would lose.
TEST_F(ControllerTest, RemovingADefenceTakesBackExactlyItsDangerAcrossTheSeam) {
    auto wrapMap = SquareMap(64, true);
    AiWorld w(*wrapMap);
    Tank* t = w.Add(new Tank(wrapMap.get(), 0, 0, 0, 0, 0, 0));
    TankController& c = w.Drive(t, kPlayerHard);
    auto* kept = static_cast<Turret*>(w.Place({ObjectKind::Turret, 28, 0, 1}));
    auto* removed = static_cast<Turret*>(w.Place({ObjectKind::Turret, 30, 2, 1}));
    kept->range = removed->range = 20;
    c.AddDanger(kept);
    // A copy of the whole grid with one turret in it, to compare with after the second has come
    // and gone.
    const std::vector<float> keptOnly = c.enemyDanger;
    // The turret at x = 28 is in row 60. Row 0 is 4 cells from it across the seam but 60 the other
    // way, far beyond the range of 20.
    EXPECT_GT(c.EnemyDangerAt(0, kCentre), 0) << "the danger reaches across the seam";
    c.AddDanger(removed);
    c.RemoveDanger(removed);
    for (size_t i = 0; i < keptOnly.size(); ++i) {
        // Adding and then subtracting floats need not give back the same bits, hence the
        // tolerance. The check below is stricter: rounding must not leave a cell below zero.
        ASSERT_NEAR(c.enemyDanger[i], keptOnly[i], 1e-5) << "cell " << i;
        ASSERT_GE(c.enemyDanger[i], 0);
    }
}

// The square of 2000000000 is 4e18, which overflows 32 bits but fits in 64, and a loop over the
// whole range would hardly end. The spread therefore has to be limited to the grid, and each cell
// may be counted only once.
TEST_F(ControllerTest, AHugeRangeCoversTheGridOnceAndEnds) {
    Turret* t = TurretAt(0, 0, 1, 2000000000);
    ai.AddDanger(t);
    EXPECT_FLOAT_EQ(ai.EnemyDangerAt(kCentre, kCentre), 1.0f);
    // The corner is 32 cells away on each axis, d^2 = 2048, which is nothing against a range
    // squared of 4e18, so the danger there is still almost 1.
    EXPECT_NEAR(ai.EnemyDangerAt(0, 0), 1.0f, 1e-3);
    ai.RemoveDanger(t);
    EXPECT_NEAR(ai.EnemyDangerAt(kCentre, kCentre), 0, 1e-6);
}

// Each case runs with 20 seeds because the purchases depend on random numbers; the checks are
// rules that must hold whichever way those fall. That the loop comes to its end also shows that
// shopping stops with plenty of gold left.
TEST_F(ControllerTest, ShoppingEndsAndBuysOnlyWhatTheMapAllowsAndTheGoldPays) {
    struct Case {
        const char* name;
        float gold;
        int personality, chance;
        bool shipUpgrades, magnet;
    };
    const Case cases[] = {
        {"below every price", 19, kPlayerHard, 1, true, true},
        {"rich without ship upgrades and many factories", 1000, kPlayerHard, 12, false, true},
        {"rich with ship upgrades and many factories", 1000, kPlayerHard, 12, true, true},
        {"rich, without magnetic research", 1000, kPlayerHard, 1, true, false},
        {"rich attacker", 1000, kPlayerMediumAttack, 1, true, true},
    };
    const GameSettings& s = currentTuning.settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 1; seed <= 20; ++seed) {
            // A fixed seed for each round makes a failure repeatable.
            os::SRand(uint32_t(seed));
            map->options.shipUpgrades = c.shipUpgrades;
            map->options.researchMagnet = c.magnet;
            // The reset comes before the case's values, so that these stand whatever it clears.
            ai.Reset();
            ai.personality = c.personality;
            ai.gold = c.gold;
            ai.BuyUpgrades(0, c.chance);
            EXPECT_GE(ai.gold, 0);
            // With gold below the price of turret research nothing may be bought, so the amount
            // must be exactly the same afterwards: 19 stays 19.
            if (c.gold < float(s.ResearchTurretsCost)) {
                EXPECT_EQ(ai.gold, c.gold);
            }
            if (!c.shipUpgrades) {
                EXPECT_EQ(ai.shipSpeedLevel + ai.shipFirepowerLevel, 0);
            }
            // With 1000 gold and a chance of 5 or more, both ship upgrades must reach level 2 for
            // all 20 seeds. The cases with a chance of 1 promise nothing about the levels.
            if (c.shipUpgrades && c.chance >= 5 && c.gold >= 1000) {
                EXPECT_EQ(ai.shipSpeedLevel, 2);
                EXPECT_EQ(ai.shipFirepowerLevel, 2);
            }
            // Two separate reasons rule out magnetic research: the map forbids it, or the player
            // is the medium attacker, who passes it over even where it is allowed.
            if (!c.magnet || c.personality == kPlayerMediumAttack) {
                EXPECT_FALSE(ai.magnetResearched);
            }
            // Each research switches the build mode to what it researched.
            EXPECT_EQ(tank->GetMode() != 0, ai.turretsResearched || ai.magnetResearched);
            // The mode is kept in the tank and not in the controller, so it is put back to 0 for
            // the check above to start from no mode in the next round.
            tank->SetMode(0);
        }
    }
}

// Rows run along x and columns along z, so a direction of (1, 0, 0) asks for the next row. The
// results come back through the two references.
TEST_F(ControllerTest, AFreeCellLiesAlongTheWayOrRoundTheTankAndNeverOnTheBorder) {
    // A 0 in the free grid means the cell is taken.
    auto block = [&](int r, int c) { ai.freeGrid[ai.CellIndex(r, c)] = 0; };
    int row = -1, column = -1;
    ai.FindFreeCell(row, column, {1, 0, 0});
    EXPECT_EQ(row, kCentre + 1);
    EXPECT_EQ(column, kCentre);

    block(kCentre + 1, kCentre);
    block(kCentre, kCentre);
    ai.FindFreeCell(row, column, {1, 0, 0});
    EXPECT_EQ(row, kCentre + 1);
    EXPECT_EQ(column, kCentre + 1) << "the diagonal comes after the way and the tank's own row and column";

    // The tank now stands in cell (1, 1) and heads for the corner. The answer is (2, 2), so the
    // search turns inward instead of following the direction to the edge of the grid.
    tank->SetPosition(map->MinX() + 1, tank->position.y, map->MinZ() + 1);
    ai.FindFreeCell(row, column, {-1, 0, -1});
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);

    // With the whole grid taken, the search must still end and write both results. The tank goes
    // back to the middle first, so the fallback is cell (32, 32).
    std::fill(ai.freeGrid.begin(), ai.freeGrid.end(), uint8_t(0));
    tank->SetPosition(0, tank->position.y, 0);
    ai.FindFreeCell(row, column, {1, 0, 0});
    EXPECT_EQ(row, kCentre);
    EXPECT_EQ(column, kCentre) << "nothing free: the tank's own cell";
}

// A buildTimer of 0 after the call means the tank is to build now. The value 100 is put in
// beforehand as a marker: if it is still there, the decision was no.
TEST_F(ControllerTest, TheBuildDecisionFollowsStateGoldAndPersonality) {
    // Attacking with the price of a turret and near the goal: it builds at once.
    ai.aiState = TankController::kStateAttackingBase;
    ai.gold = 10;
    ai.goalPoint = {30, 0, 0};
    ai.turretsResearched = true;
    ai.DecideBuild();
    EXPECT_EQ(ai.buildTimer, 0);
    EXPECT_EQ(ai.thinkTimer, 200);
    EXPECT_EQ(tank->GetMode(), 1);

    ai.buildTimer = 100;
    // The goal at 30 units was near enough and the one at 50 is not, with gold and research
    // unchanged.
    ai.goalPoint = {50, 0, 0};
    ai.DecideBuild();
    EXPECT_EQ(ai.buildTimer, 100) << "too far from the goal";

    // Roaming: the sneaky player never builds below forty turrets' worth; the rich always may.
    ai.aiState = TankController::kStateIdle;
    ai.personality = kPlayerMediumSneaky;
    ai.gold = 399;
    // The decision while roaming has a random part, so a single refusal would prove little; all
    // fifty calls must leave the timer alone. At 10 gold a turret, forty turrets are 400, and 399
    // is just short.
    for (int i = 0; i < 50; ++i) ai.DecideBuild();
    EXPECT_EQ(ai.buildTimer, 100);
    ai.gold = 401;
    // At 401 a call may still decline, so it is repeated until one says yes, fifty times at most.
    for (int i = 0; i < 50 && ai.buildTimer != 0; ++i) ai.DecideBuild();
    EXPECT_EQ(ai.buildTimer, 0);
}

// The call sets the turn direction and the fire flag together, and each weapon has its own rule
// for firing, so the table checks both for each row.
TEST_F(ControllerTest, AimingTurnsTheShortWayAndFiresAsTheWeaponAllows) {
    Tank* enemy = world.Add(new Tank(map.get(), 0, 0, -10, 1, 1, 0));  // straight ahead at heading 0
    Base* base = static_cast<Base*>(world.Place({ObjectKind::Base, 0, -10, 1}));
    struct Case {
        const char* name;
        int weapon;
        float heading, hp;
        bool atBase;
        float targetZ;
        bool fire;
        float turn;  // 0: lined up
    };
    // From heading 1.0 the short way to 0 is back, so the turn is -1. From 5.5 it is on through 2
    // pi, 0.78 against 5.5 the other way, so the turn is 1. The shotgun may fire at 0.1 off while
    // still turning. The nuke waits for a base or for hit points below 30, and the flamethrower
    // reaches 44 units but not 45.
    const Case cases[] = {
        {"cannon lined up", 0, 0, 50, false, -10, true, 0},
        {"cannon to the left turns back", 0, 1.0f, 50, false, -10, false, -1},
        {"cannon across zero turns on", 0, 5.5f, 50, false, -10, false, 1},
        {"shotgun nearly lined up", 5, 0.1f, 50, false, -10, true, -1},
        {"nuke holds at a tank", 6, 0, 50, false, -10, false, 0},
        {"nuke fires at a base", 6, 0, 50, true, -10, true, 0},
        {"nuke fires when low", 6, 0, 29, false, -10, true, 0},
        {"flamethrower in reach", 8, 0, 50, false, -44, true, 0},
        {"flamethrower beyond reach", 8, 0, 50, false, -45, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai.SetWeapon(currentTuning.weapons[size_t(c.weapon)]);
        tank->heading = c.heading;
        tank->hp = c.hp;
        tank->turn = 0;
        // A lined-up call leaves a new random error behind, which would spoil the heading of the
        // next case.
        ai.aimError = 0;
        enemy->SetPosition(0, enemy->position.y, c.targetZ);
        // Base and Tank pointers have no common type for the conditional operator, so one is cast
        // to the shared base class. The base stays at z = -10 while the enemy tank moves.
        ai.target = c.atBase ? static_cast<GameObject*>(base) : enemy;
        ai.AimAtTarget();
        EXPECT_EQ(ai.fire, c.fire);
        EXPECT_EQ(tank->turn, c.turn);
        if (c.turn == 0) {
            EXPECT_EQ(tank->heading, 0);
        }
    }
}

TEST_F(ControllerTest, OnAWrapAroundMapATankAimsAcrossTheSeamWhereItsTargetIsNear) {
    auto wrapMap = SquareMap(64, true);
    AiWorld w(*wrapMap);
    // 6 units apart across the seam at z = +-32, 58 the long way round.
    Tank* shooter = w.Add(new Tank(wrapMap.get(), 0, 0, 29, 0, 0, 3.1415927f));  // facing +z
    Tank* enemy = w.Add(new Tank(wrapMap.get(), 0, 0, -29, 1, 1, 0));
    TankController& c = w.Drive(shooter, kPlayerHard);
    c.target = enemy;
    c.AimAtTarget();
    EXPECT_TRUE(c.fire);
    EXPECT_EQ(shooter->turn, 0);

    // Facing the long way, it turns round.
    shooter->heading = 0;
    c.AimAtTarget();
    EXPECT_FALSE(c.fire);
    // Heading 0 is half a turn away from the target, so both ways round are equally short and the
    // sign of the turn is left open.
    EXPECT_NE(shooter->turn, 0);
}

// The error drawn must stay within the spread of the personality, 0.45 for easy and 0.15 for hard.
TEST_F(ControllerTest, ShotsScatterByPersonalityAfterEachLinedUpBurst) {
    Tank* enemy = world.Add(new Tank(map.get(), 0, 0, -10, 1, 1, 0));
    ai.target = enemy;
    for (int personality : {kPlayerEasy, kPlayerHard}) {
        const double spread = personality == kPlayerEasy ? 0.45 : 0.15;
        ai.personality = personality;
        double widest = 0;
        for (int i = 0; i < 200; ++i) {
            // Heading and error are zeroed for each shot, since the error left by the last one
            // would turn the aim away and the tank would not fire.
            tank->heading = 0;
            ai.aimError = 0;
            ai.AimAtTarget();
            ASSERT_TRUE(ai.fire);
            ASSERT_LE(std::fabs(ai.aimError), spread);
            widest = std::max(widest, std::fabs(ai.aimError));
        }
        // At least one of 200 draws has to come near the limit; an error that was tiny or always
        // zero would pass the bound above but fail here.
        EXPECT_GT(widest, 0.8 * spread) << personality;
    }
}

// The target lies at heading 0, where the angle jumps between 0 and 2 pi, and the error moves the
// aim off it. If the two angles were compared without wrapping, the tank could swing to and fro
// and never fire.
TEST_F(ControllerTest, AnAimErrorAcrossZeroStillLetsTheTankLineUp) {
    Tank* enemy = world.Add(new Tank(map.get(), 0, 0, -10, 1, 1, 0));
    ai.target = enemy;
    ai.personality = kPlayerEasy;  // the error always applies
    ai.aimError = -0.3;
    tank->heading = 6.0f;
    bool fired = false;
    // A thousand turns of 0.004 make 4 radians, more than half a circle, so the short way round is
    // covered from any start.
    for (int i = 0; i < 1000 && !fired; ++i) {
        ai.AimAtTarget();
        fired = ai.fire;
        tank->heading += 0.004f * tank->turn;
    }
    EXPECT_TRUE(fired);
}

// A pull is the offset times a strength divided by the squared distance. The better crate gives
// 15000 / 100 * 10 = 1500 and the gold 10 units the other way 500. The result is 1500 and not
// 1000, so the strongest pull wins and they are not added up.
TEST_F(ControllerTest, APickupPullsTowardItselfAndABetterWeaponPullsHarder) {
    WeaponDef better = currentTuning.weapons[7], worse = currentTuning.weapons[0];
    // Lowered to 0 the copy ranks below the held weapon's 1, so this crate is passed over although
    // at 5 units it is the nearest thing.
    worse.seventhValue = 0;
    const WeaponDef& held = currentTuning.weapons[0];  // rank 1
    std::list<Crate*> crates{new Crate(map.get(), better, 10, 0, 0), new Crate(map.get(), worse, 5, 0, 0)};
    PooledList<Mineral*> gold{new Mineral(Mineral::AtRest{}, map.get(), nullptr, -10, 0, 0)};
    const math::Vec3 toCrate = ai.SteerToPickup(gold, crates, held);
    EXPECT_NEAR(toCrate.x, 1500, 1e-2);  // 15000 / 100 along 10 units
    EXPECT_NEAR(toCrate.z, 0, 1e-4);

    delete crates.front();
    crates.pop_front();
    const math::Vec3 toGold = ai.SteerToPickup(gold, crates, held);
    EXPECT_NEAR(toGold.x, -500, 1e-2) << "a worse crate is passed over for gold";

    // A nugget right under the tank has a distance of zero, which must not be divided by.
    gold.push_back(new Mineral(Mineral::AtRest{}, map.get(), nullptr, 0, 0, 0));
    gold.push_back(new Mineral(Mineral::AtRest{}, map.get(), nullptr, 60, 0, 0));
    const math::Vec3 near = ai.SteerToPickup(gold, crates, held);
    EXPECT_NEAR(near.x, -500, 1e-2) << "a nugget under the tank or beyond reach pulls nowhere";
    // The crates and nuggets were never handed to the world, so the test frees them itself.
    for (Crate* c : crates) delete c;
    for (Mineral* m : gold) delete m;
}

// Shots from all over, the map's edges included, in every direction: the cells marked are the
// squares of 5 x 5 around each of the 30 points of the way, as one marks them square by square.
TEST_F(ControllerTest, AShotsWayMarksTheUnionOfItsSquares) {
    ai.personality = kPlayerHard;
    os::Random random(5);
    for (int n = 0; n < 200; ++n) {
        ai.Reset();
        std::vector<uint8_t> expected = ai.freeGrid;
        // Positions run from -40 to just under 40 on a map that ends at 32, so some shots start
        // outside it.
        const float x = float(random.Next() % 8000) / 100 - 40, z = float(random.Next() % 8000) / 100 - 40;
        const float a = float(random.Next() % 6283) / 1000;
        const math::Vec3 v{0.5f * std::sin(a), 0, 0.5f * std::cos(a)};
        Shot shot(map.get(), 1, {x, 1, z}, v);
        const std::list<Shot*> shots{&shot};
        const bool marked = ai.MarkProjectileDanger(shots, 2);
        // When the scan reports nothing, the expected grid stays as the reset left it, so a scan
        // that marks cells and still returns false fails too.
        if (marked) {
            const float s = std::sqrt(v.x * v.x + v.z * v.z);
            for (int k = 0; k < 30; ++k) {
                // The cast cuts toward zero, for points off the map as well: x = -40 gives -40 +
                // 32 + 0.5 = -7.5 and row -7. The scan has to round the same way for the grids to
                // agree.
                const int64_t r = int64_t(x + float(k) * (v.x / s) - map->MinX() + 0.5f);
                const int64_t c = int64_t(z + float(k) * (v.z / s) - map->MinZ() + 0.5f);
                for (int64_t i = r - 2; i <= r + 2; ++i)
                    for (int64_t j = c - 2; j <= c + 2; ++j)
                        if (ai.InGrid(int(i), int(j))) expected[ai.CellIndex(int(i), int(j))] = 2;
            }
        }
        ASSERT_EQ(ai.freeGrid, expected) << x << " " << z << " " << a;
    }
}

// The scan compares the squared distance with the speed times a limit: 400 is below 1000 * 0.5 =
// 500 for the hard player but above 500 * 0.5 = 250 for the sneaky one.
TEST_F(ControllerTest, IncomingShotsOfOtherTeamsMarkTheirWayInTheFreeGrid) {
    struct Case {
        const char* name;
        int team, personality;
        float dodgeTimer;
        bool marked;
    };
    const Case cases[] = {
        {"enemy shot", 1, kPlayerHard, 0, true},
        {"own team's shot", 0, kPlayerHard, 0, false},
        {"too far for the sneaky player", 1, kPlayerMediumSneaky, 0, false},
        {"while the scan waits", 1, kPlayerHard, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai.Reset();
        ai.personality = c.personality;
        ai.dodgeTimer = c.dodgeTimer;
        // d^2 = 400 at speed 0.5: within 1000 s, beyond 500 s.
        Shot shot(map.get(), c.team, {0, 1, 20}, {0, 0, -0.5f});
        const std::list<Shot*> shots{&shot};
        EXPECT_EQ(ai.MarkProjectileDanger(shots, 2), c.marked);
        // From z = 20 one unit at a time for 30 points: columns 52 down to 23, two more each side.
        EXPECT_EQ(ai.FreeAt(kCentre + 2, kCentre - 2), c.marked ? 2 : 1);
        // Row 35 is the first beside the lane, which covers rows 30 to 34, and column 20 below is
        // the first past its end at 21; both must stay free.
        EXPECT_EQ(ai.FreeAt(kCentre + 3, kCentre), 1);
        EXPECT_EQ(ai.FreeAt(kCentre, kCentre - 12), 1);
        // The elapsed time is taken off the wait even when nothing is scanned: 5 - 2 leaves 3.
        if (c.dodgeTimer > 0) {
            EXPECT_EQ(ai.dodgeTimer, c.dodgeTimer - 2);
        }
    }
}

}  // namespace
