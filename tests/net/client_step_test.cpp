// The client's step keeps buildings, ships and tanks moving by what the host last said.
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "world/objects/base.h"
#include "world/objects/floating_text.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"

namespace {

using ClientStepTest = tvtest::GameFixture;

TEST_F(ClientStepTest, TurretsAndBasesTurnTowardTheirAimAtTheirRates) {
    auto* turret = new Turret(nullptr, 0, 0, 0, -1, 0, 0, TurretKind::Gun, 0, 0, ~0);
    auto* base = new Base(Base::Models{}, 0, 0, 0, 0, 0, nullptr, 100, 50, ~0);
    game.turrets.push_back(turret);
    game.bases.push_back(base);
    turret->aimAngle = 0.02f;
    base->aimAngle = kTwoPi - 0.1f;  // the short way round is down through 0
    // Two ticks at -0.01 would reach -4.01; the door is held at -4 and its speed changes sign.
    base->doorOffset[1] = -3.99f;
    base->doorSpeed[1] = -0.01f;
    base->hitTimer = 3;

    game.ClientStep(2);
    // The rates per tick are 0.003 for the turret and 0.009 for the base, so a step of 2 gives
    // 0.006 and 0.018.
    EXPECT_FLOAT_EQ(turret->turretAngle, 0.006f);
    EXPECT_FLOAT_EQ(turret->position.y, -1 + 0.026f);  // rising
    EXPECT_FLOAT_EQ(base->turretAngle, -0.018f);  // wrapped before the next turn
    EXPECT_FLOAT_EQ(base->doorOffset[1], -4);  // held fully open, and closing from now
    EXPECT_FLOAT_EQ(base->doorSpeed[1], 0.01f);
    EXPECT_FLOAT_EQ(base->hitTimer, 1);

    // The turret needs one more step: at 0.012 it is 0.008 short of its aim and stays there. The
    // base covers its 0.1 in about six steps of 0.018.
    for (int i = 0; i < 10; ++i) game.ClientStep(2);
    EXPECT_NEAR(turret->turretAngle, 0.02f, 0.01f);  // stops within 0.01 of the aim
    EXPECT_NEAR(base->turretAngle, kTwoPi - 0.1f, 0.02f);
    float settled = turret->turretAngle;
    game.ClientStep(2);
    // Compared exactly, since a settled turret must not jitter around its aim.
    EXPECT_EQ(turret->turretAngle, settled);
}

TEST_F(ClientStepTest, ShipsDriftBackAlongTheirVelocityAndTurnToTheirHeading) {
    auto* ship = new Ship(nullptr, nullptr, 5, 1, 5, 0, 0, 1, 0.04f, 0, 10, 10, ~0);
    game.ships.push_back(ship);
    ship->velocity = {0.1f, 0, -0.2f};
    ship->targetHeading = 2;
    game.ClientStep(5);
    // The velocity is subtracted: 5 - 0.1 * 5 is 4.5, and 5 + 0.2 * 5 is 6.
    EXPECT_FLOAT_EQ(ship->position.x, 4.5f);
    EXPECT_FLOAT_EQ(ship->position.z, 6);
    // The ship turns at a quarter of its 0.04 per tick, so five ticks take the heading from 1 to
    // 1.05.
    EXPECT_FLOAT_EQ(ship->heading, 1 + 0.25f * 0.04f * 5);
}

TEST_F(ClientStepTest, FadedMoneyTextsGo) {
    game.floatingTexts.push_back(new FloatingText(nullptr, "$5", 0, 0, 0xFFFFFFFF));
    game.floatingTexts.push_back(new FloatingText(nullptr, "$9", 0, 0, 0xFFFFFFFF));
    // An alpha of zero marks the text as faded; the step removes it and keeps the other.
    game.floatingTexts.front()->alpha = 0;
    game.ClientStep(1);
    ASSERT_EQ(game.floatingTexts.size(), 1u);
    EXPECT_EQ(game.floatingTexts.front()->text, "$9");
}

}  // namespace
