#include <gtest/gtest.h>

#include "objects_fixture.h"

namespace {

using objtest::ObjectsTest;
using objtest::SquareMap;

TEST_F(ObjectsTest, AFactoryStandsOnItsTurnedTrapezoid) {
    struct Case {
        float lx, lz;  // in the factory's own axes
        bool hit;
    } cases[] = {{0, 0, true}, {5.5f, -5.5f, true}, {3, 5, false}, {0, 7, false}, {-2, 6, true}, {6.1f, -6, false}};
    for (float yaw : {0.0f, 3.14159265f / 2}) {
        Factory factory(nullptr, nullptr, 10, 0, -10, yaw, 0, 0, nullptr, 100, 3000, ~0);
        for (const Case& c : cases) {
            // A point (lx, lz) of the factory's axes lies at these world coordinates.
            const float x = 10 + c.lx * std::cos(yaw) + c.lz * std::sin(yaw);
            const float z = -10 - c.lx * std::sin(yaw) + c.lz * std::cos(yaw);
            EXPECT_EQ(factory.HitTest(x, 0, z), c.hit) << yaw << ": " << c.lx << " " << c.lz;
        }
    }
    Factory deep(nullptr, nullptr, 0, -6, 0, 0, 0, 0, nullptr, 100, 3000, ~0);
    EXPECT_FALSE(deep.HitTest(0, 0, 0));
    Factory rising(nullptr, nullptr, 0, -5, 0, 0, 0, 0, nullptr, 100, 3000, ~0);
    EXPECT_TRUE(rising.HitTest(0, 0, 0));
}

TEST_F(ObjectsTest, AFactoryRisesThenReadiesAShipEveryBuildPeriodWithItsDoorOpening) {
    Factory factory(nullptr, nullptr, 0, -0.125f, 0, 0, 1, 1, nullptr, 100, 3000, ~1);
    std::vector<int> readyAt;
    float doorAtReady = 0;
    for (int t = 1; t <= 7000; ++t) {
        factory.Update(1);
        if (t == 10) {
            EXPECT_FLOAT_EQ(factory.countdown, Factory::kFirstShipTime);  // still rising
        }
        if (!factory.ready) continue;
        readyAt.push_back(t);
        doorAtReady = factory.doorOffset;
        factory.RestartBuild();
    }
    // The first ship comes almost at once, then one every 3200.
    EXPECT_EQ(readyAt, (std::vector<int>{211, 3412, 6613}));
    // The door opened over the last 200 before the ship.
    EXPECT_NEAR(doorAtReady, -2, 0.02f);

    // A ship that is not taken keeps the door fully open.
    for (int t = 0; t < 3500; ++t) factory.Update(1);
    EXPECT_TRUE(factory.ready);
    EXPECT_EQ(factory.doorOffset, -4);
}

TEST_F(ObjectsTest, AFactoryCompletesAShipThatLeavesThroughItsDoor) {
    auto map = SquareMap(200, false);
    objtest::World world(*map);
    Factory& factory = *world.Add(new Factory(nullptr, nullptr, 0, 0, 0, 0, 2, 2, map.get(), 100, 1000, ~2));
    int builtAt = -1;
    bool checked = false;
    for (int t = 1; t <= 1500; ++t) {
        factory.Update(1);
        // The world step launches a ship at a ready factory, in the factory's colour, on its yaw.
        if (factory.ready) {
            factory.RestartBuild();
            builtAt = t;
            world.Add(new Ship(map.get(), nullptr, 0, 1, 0, factory.colour, factory.team, factory.yaw, 0.03f, 0, 10,
                               10, factory.owner));
        }
        for (Ship* ship : world.ships) world.StepShip(*ship, 1);
        // Once it no longer passes through its factory, the first ship has left it by the wide
        // end, in -z.
        if (!checked && !world.ships.empty() && world.ships.front()->age > 400) {
            const Ship& first = *world.ships.front();
            checked = true;
            EXPECT_FALSE(first.ProbesHit(factory));
            EXPECT_LT(first.position.z, -6);
            EXPECT_NEAR(first.position.x, 0, 1e-3f);
        }
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(world.ships.size(), 2u);
    EXPECT_EQ(builtAt, 201 + 1201);
}

}  // namespace
