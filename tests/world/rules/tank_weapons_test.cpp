/*
 * Sets a tank's input and timers, runs UpdateTanks and checks what comes of it: shots, turrets,
 * gold, steering and events for other players. Input lives in a slot bound to the tank, so a
 * button stays pressed over later updates until the test clears it. What holds back a repeat is
 * the reload, build or mode-switch timer, and tests set these to 0 to skip the wait. UpdateTanks
 * creates projectiles but does not fly them, so a shot can be examined where it left the muzzle.
 */
#include <cmath>
#include <limits>

#include "net/net_player.h"
#include "net/net_session.h"
#include "rules_fixture.h"
#include "game/rounds_fixture.h"
#include "world/ai/tank_controller.h"
#include "world/rules/tank_weapons.h"

namespace rulestest {
namespace {

class TankWeaponsTest : public RulesTest {
protected:
    void SetUp() override {
        UseMap(200, false);
        tank = AddTank(0, 0, 0, 0, true);
    }
    Tank* tank = nullptr;
};

TEST_F(TankWeaponsTest, FiringACannonShotFromTheMuzzleThenWaitingForTheReload) {
    // The sideways speed shows how much of the tank's motion a shot takes over: half of it, 0.05
    // of 0.1.
    tank->velocity = {0.1f, 0, 0};
    Input(*tank).fire = 1;
    game.UpdateTanks(1);
    ASSERT_EQ(game.projectiles.size(), 1u);
    const Projectile& p = *game.projectiles.front();
    EXPECT_NEAR(p.position.x, 0, 1e-5);
    EXPECT_NEAR(p.position.y, 1 + Tank::kRideHeight, 1e-5);
    // At heading 0 the tank faces -z, and the muzzle is 1.9 ahead of its centre.
    EXPECT_NEAR(p.position.z, -1.9f, 1e-5);
    EXPECT_NEAR(p.velocity.x, 0.05f, 1e-5);
    EXPECT_NEAR(p.velocity.z, -1.0f, 1e-5);
    EXPECT_EQ(tank->reloadTimer, 75);
    // Fire is still held, but 75 was set by the first shot and one update takes off only a little
    // of it.
    game.UpdateTanks(1);
    EXPECT_EQ(game.projectiles.size(), 1u);
}

TEST_F(TankWeaponsTest, EachWeaponFiresItsOwnPattern) {
    // Kinds 1 and 3 yield nothing when a tank carries them, while one trigger pull of kind 5 makes
    // 20 projectiles and of kind 8 makes 7.
    struct Case {
        int kind;
        size_t shots;
        bool guided;
    } cases[] = {{0, 1, false}, {1, 0, false}, {3, 0, false}, {4, 1, true}, {5, 20, false},
                 {6, 1, true},  {7, 1, false}, {8, 7, false}, {9, 1, true}};
    Input(*tank).fire = 1;
    for (const Case& c : cases) {
        tank->SetWeapon(currentTuning.weapons[size_t(c.kind)]);
        // Refilled for each case, so that no weapon runs dry and is swapped for the default one.
        tank->controller->ammo = 100;
        tank->reloadTimer = 0;
        game.UpdateTanks(1);
        EXPECT_EQ(game.projectiles.size(), c.shots) << c.kind;
        for (const Projectile* p : game.projectiles) {
            EXPECT_EQ(p->weaponKind, c.kind);
            EXPECT_EQ(p->homing, c.guided) << c.kind;
            EXPECT_EQ(p->owner, tank->id);
        }
        // The list holds plain pointers, so the shots are freed by hand before it is cleared; the
        // next case then counts from zero.
        for (Projectile* p : game.projectiles) delete p;
        game.projectiles.clear();
    }
}

TEST_F(TankWeaponsTest, TheLastRoundOfASpecialWeaponGivesTheDefaultWeaponBack) {
    tank->controller->SetWeapon(currentTuning.weapons[4]);
    // Set after the weapon, so that exactly two rounds are left whatever the weapon change did to
    // the count.
    tank->controller->ammo = 2;
    Input(*tank).fire = 1;
    for (int shot = 0; shot < 2; ++shot) {
        EXPECT_EQ(tank->weapon.kind, 4);
        tank->reloadTimer = 0;
        game.UpdateTanks(1);
    }
    EXPECT_EQ(tank->weapon.kind, 0);
    // The count is read here rather than assumed, as the check is just that firing the default
    // weapon leaves it alone.
    const int ammo = tank->controller->ammo;
    tank->reloadTimer = 0;
    game.UpdateTanks(1);
    EXPECT_EQ(tank->controller->ammo, ammo) << "the default weapon never runs out";
}

TEST_F(TankWeaponsTest, TheAiFireFlagLastsUntilAShotIsFired) {
    // An AI tank takes its trigger from the controller's flag instead of an input slot. The flag
    // has to survive the reload, or a shot decided on too early would be lost.
    tank->controller->isAi = true;
    tank->controller->fire = true;
    tank->reloadTimer = 10;
    game.UpdateTanks(1);
    EXPECT_TRUE(tank->controller->fire);
    EXPECT_TRUE(game.projectiles.empty());
    tank->reloadTimer = 0;
    game.UpdateTanks(1);
    EXPECT_FALSE(tank->controller->fire);
    EXPECT_EQ(game.projectiles.size(), 1u);
}

TEST_F(TankWeaponsTest, ATankInItsBaseMenuNeitherSteersNorFires) {
    Base* base = AddBase(0, 0, 0);
    tank->menuOpen = true;
    tank->base = base;
    InputSlot& in = Input(*tank);
    in.fire = 1;
    in.moveX = 1;
    game.UpdateTanks(1);
    EXPECT_TRUE(game.projectiles.empty());
    EXPECT_EQ(tank->control, math::Vec3());
}

TEST_F(TankWeaponsTest, ATankKilledInItsBaseGetsItsMenuThreeSecondsAfterDeath) {
    map->respawnDelay = 10;
    tank->menuOpen = true;
    tank->base = AddBase(0, 0, 0);
    InputSlot& in = Input(*tank);
    in.moveX = 1;
    struct Case {
        uint32_t sinceDeath;
        bool served;
    } cases[] = {{3000, false}, {3001, true}};
    for (const Case& c : cases) {
        // Cleared so that the 1 left by the first case cannot pass for a result of the second.
        tank->control = {};
        // With a respawn delay of 10 seconds, respawnTick is the time of death plus 10000 ms.
        // Subtracting 3000 therefore places the death three seconds ago; the menu takes over the
        // input only after more than that, at 3001.
        tank->respawnTick = clock.Ticks() + 10000 - c.sinceDeath;
        game.UpdateTanks(1);
        EXPECT_EQ(tank->control.x, c.served ? 0 : 1) << c.sinceDeath;
    }
}

TEST_F(TankWeaponsTest, AimAngleErrorIsTheTurnToFaceTheTarget) {
    struct Case {
        float x, z, error;
    } cases[] = {{0, -10, 0}, {0, 10, kPi}, {10, 0, kPi / 2}, {-10, 0, kPi / 2}, {-10, -10, kPi / 4}};
    for (const Case& c : cases) {
        Tank* target = AddTank(1, 1, c.x, c.z, true);
        EXPECT_NEAR(AimAngleError(tank, target, map.get()), c.error, 1e-4) << c.x << ", " << c.z;
    }
}

TEST_F(TankWeaponsTest, BasicControlTurnsTheMoveByTheHeading) {
    InputSlot& in = Input(*tank);
    in.moveZ = 1;
    tank->heading = kPi / 2;
    game.UpdateTanks(1);
    EXPECT_NEAR(tank->control.z, 1, 1e-5) << "absolute control takes the move as it is";
    // In basic mode a moveZ of 1 means straight ahead, which is -z at heading 0 and -x at a
    // quarter turn. The expected control is therefore (-1, 0).
    in.basic = 1;
    game.UpdateTanks(1);
    EXPECT_NEAR(tank->control.x, -1, 1e-5);
    EXPECT_NEAR(tank->control.z, 0, 1e-5);
}

TEST_F(TankWeaponsTest, SteeringThatIsNotANumberCountsAsNone) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    InputSlot& in = Input(*tank);
    for (uint8_t basic : {0, 1}) {
        SCOPED_TRACE(int(basic));
        in = InputSlot();
        in.basic = basic;
        // Basic mode rotates x and z together, so a NaN in x that was not dropped first would
        // spoil z as well.
        in.moveX = nan;
        in.moveY = -inf;
        in.moveZ = 1;
        in.turn = inf;
        tank->heading = 0;
        game.UpdateTanks(1);
        EXPECT_EQ(tank->control.x, 0);
        EXPECT_EQ(tank->control.y, 0);
        // This gives 1 for absolute control, where the move is taken as it is, and -1 for basic
        // control at heading 0.
        EXPECT_NEAR(tank->control.z, -1 + 2 * (1 - basic), 1e-5);
        EXPECT_EQ(tank->turn, 0);
        // A full step carries the control on into position and heading, where a value that is not
        // finite would stay for good.
        game.Step(1);
        EXPECT_TRUE(std::isfinite(tank->position.x) && std::isfinite(tank->position.z) &&
                    std::isfinite(tank->heading));
    }
}

TEST_F(TankWeaponsTest, BuildingATurretInFrontCostsGoldAndWaitsForTheCountdown) {
    NetSession& session = Host();
    TankController& c = *tank->controller;
    // 120 less the turret cost of 50 leaves the 70 checked below.
    c.gold = 120;
    c.buildTimer = 0;
    c.armourLevel = 1;
    tank->SetMode(1);
    Input(*tank).buttonA = 1;
    game.UpdateTanks(1);
    ASSERT_EQ(game.turrets.size(), 1u);
    const Turret& t = *game.turrets.front();
    EXPECT_EQ(t.turretKind, TurretKind::Gun);
    // The turret stands one unit beyond the muzzle distance of 1.9, at z = -2.9.
    EXPECT_NEAR(t.position.z, -(1.9f + 1), 1e-4);
    EXPECT_LT(t.position.y, -4) << "it rises out of the ground";
    EXPECT_EQ(t.armourLevel, 1);
    EXPECT_EQ(t.owner, tank->id);
    EXPECT_EQ(c.gold, 70);
    EXPECT_EQ(c.buildTimer, 100);
    ASSERT_EQ(session.eventsToAll.size(), 1u);
    EXPECT_EQ(session.eventsToAll[0]->words[0], 4);
    // The button is still held, so the countdown of 100 alone prevents a second turret, which the
    // remaining 70 gold would pay for.
    game.UpdateTanks(1);
    EXPECT_EQ(game.turrets.size(), 1u) << "the countdown has not run out";
}

TEST_F(TankWeaponsTest, ABuildOnABlockedSpotOrWithoutAModeCostsNothing) {
    TankController& c = *tank->controller;
    c.gold = 500;
    Input(*tank).buttonA = 1;
    AddTurret(1, 0, -5);  // in front of the tank
    tank->SetMode(1);
    c.buildTimer = 0;
    game.UpdateTanks(1);
    EXPECT_EQ(game.turrets.size(), 1u);
    EXPECT_EQ(c.gold, 500);
    // A refused attempt restarts the countdown too, although it costs no gold.
    EXPECT_EQ(c.buildTimer, 100);

    // Turning away from the turret leaves the missing mode as the only reason for the refusal.
    tank->heading = kPi;  // facing open ground
    tank->SetMode(0);
    c.buildTimer = 0;
    game.UpdateTanks(1);
    EXPECT_EQ(game.turrets.size(), 1u);
    EXPECT_EQ(c.gold, 500);
}

TEST_F(TankWeaponsTest, OnlyThePlayerWhoPressedHearsThatTheSpotIsBlocked) {
    constexpr size_t kBuildErrorSound = 8;
    int plays = 0;
    std::vector<std::unique_ptr<audio::SoundBuffer>> buffers;
    buffers.push_back(std::make_unique<tvtest::CountingBuffer>(&plays));
    game.sounds[kBuildErrorSound] = new Sound(std::move(buffers), 0);
    game.soundOn = true;
    Tank* other = AddTank(1, 1, 20, 0, true);
    AddTurret(1, 0, -5);  // in front of each
    AddTurret(1, 20, -5);
    // Both players press build at a blocked spot in the same update. Mode, gold and countdown are
    // set again each time so that nothing but the blocked spot stops them.
    auto press = [&] {
        for (Tank* t : {tank, other}) {
            t->SetMode(1);
            t->controller->gold = 500;
            t->controller->buildTimer = 0;
            Input(*t).buttonA = 1;
        }
        game.UpdateTanks(1);
    };
    // The host hears its own player's blocked build, not a peer's.
    Host();
    game.localTank = tank;
    press();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(game.turrets.size(), 2u);
    // Offline both players sit at this machine.
    delete game.session;
    game.session = nullptr;
    press();
    // One play from the hosted round and two more from the offline one.
    EXPECT_EQ(plays, 3);
}

TEST_F(TankWeaponsTest, AMagneticTowerBringsItsFieldAndTheModeSwitchNeedsResearch) {
    TankController& c = *tank->controller;
    InputSlot& in = Input(*tank);
    tank->SetMode(1);
    in.buttonB = 1;
    game.UpdateTanks(1);
    EXPECT_EQ(tank->GetMode(), 1) << "towers are not researched";
    c.magnetResearched = true;
    // The button has been held since the refused switch; clearing the cooldown lets the next
    // update try again.
    tank->modeSwitchCooldown = 0;
    game.UpdateTanks(1);
    EXPECT_EQ(tank->GetMode(), 2);
    in.buttonB = 0;
    in.buttonA = 1;
    // 100 pays for the tower at 80 and leaves 20.
    c.gold = 100;
    c.buildTimer = 0;
    game.UpdateTanks(1);
    ASSERT_EQ(game.turrets.size(), 1u);
    EXPECT_EQ(game.turrets.front()->turretKind, TurretKind::MagneticTower);
    EXPECT_EQ(c.gold, 20);
    // The field is asked for team 1, an enemy of the tower's owner, at x = 10. The tower stands
    // near x = 0, so the pull has a negative x.
    const math::Vec3 f = game.magnetFields.At(*map, 1, 10, -3);
    EXPECT_LT(f.x, 0) << "the field of the new tower points to it";
}

TEST_F(TankWeaponsTest, AHomingMissileGoesForTheBestEnemyInFront) {
    Tank* ahead = AddTank(1, 1, 2, -30, false);
    AddTank(2, 2, 0, 30, false);  // behind
    // This one is nearer and better centred than the expected target, so it would win if teams
    // were not compared.
    AddTank(3, 0, 0, -10, false);  // of its own team
    tank->SetWeapon(currentTuning.weapons[9]);
    tank->controller->ammo = 5;
    Input(*tank).fire = 1;
    game.UpdateTanks(1);
    ASSERT_EQ(game.projectiles.size(), 1u);
    EXPECT_EQ(game.projectiles.front()->target, ahead);
}

TEST_F(TankWeaponsTest, ASnapshotQueuesTheWholeWorldInOrder) {
    AddShip(1, 30, 30);
    AddNugget(20, 20);
    AddFactory(1, -40, 40);
    AddBase(1, 40, -40);
    AddTurret(1, -30, -30);
    game.SpawnCrate(currentTuning.weapons[6], 10, 0, 10);
    NetPlayer player;
    game.SendSnapshot(&player);
    std::vector<int> codes;
    for (const NetEvent* e : player.outbox) codes.push_back(e->words[0]);
    // The objects were added in a different order, so the sequence is the snapshot's own: the tank
    // comes first, the turret (4) second and the ship (6) sixth.
    EXPECT_EQ(codes, (std::vector<int>{10, 4, 11, 12, 8, 6, 15}));
    EXPECT_EQ(player.outbox[0]->words[1], tank->id);
    EXPECT_EQ(player.outbox[5]->words[7], -1) << "a ship of no factory";
}

TEST_F(TankWeaponsTest, AClientForwardsItsOwnTanksShots) {
    game.session = new NetSession;
    game.session->joined = true;
    // The tank has id 0 and no slot bound to it. The shot can come only from the session's slot,
    // which drives the local tank on a client.
    game.session->inputSlot = &game.inputSlots[5];
    game.session->inputSlot->fire = 1;
    game.localTank = tank;
    game.UpdateTanks(1);
    ASSERT_EQ(game.session->eventsToAll.size(), 1u);
    EXPECT_EQ(game.session->eventsToAll[0]->words[0], 1);
}

}  // namespace
}  // namespace rulestest
