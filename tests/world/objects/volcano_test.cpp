/*
 * Tests the volcano's timer by itself and then in a loop that plays the part of the world step.
 * The volcano only reports that it is ready; the caller must rearm it and create the nugget, and
 * until Rearm is called it stays ready.
 */
#include <gtest/gtest.h>

#include "objects_fixture.h"

namespace {

using objtest::ObjectsTest;
using objtest::SquareMap;

TEST_F(ObjectsTest, AVolcanoStaysReadyUntilRearmed) {
    Volcano volcano(nullptr, nullptr, 0.5f, 10, 0, -10);
    EXPECT_EQ(volcano.kind, ObjectKind::Volcano);
    EXPECT_EQ(volcano.radius, 5);
    EXPECT_EQ(volcano.boxMin, math::Vec3(5, 0, -15));
    EXPECT_TRUE(volcano.HitTest(14.9f, 0, -10));
    EXPECT_GE(volcano.eruptionTimer, 0);
    EXPECT_LE(volcano.eruptionTimer, 1000);

    volcano.eruptionTimer = 1;
    // The first update takes the timer from 1 to -2. The second leaves it there, while the
    // animation time still goes on to 6.
    volcano.Update(3);
    volcano.Update(3);
    EXPECT_TRUE(volcano.IsReady());
    EXPECT_EQ(volcano.eruptionTimer, -2);  // stops counting once due
    EXPECT_EQ(volcano.animationTime, 6);
    // Rearm draws a random delay, so it is repeated to test the limits on many draws.
    for (int i = 0; i < 50; ++i) {
        volcano.Rearm();
        EXPECT_GE(volcano.eruptionTimer, 1000);
        EXPECT_LE(volcano.eruptionTimer, 2000);
    }
}

TEST_F(ObjectsTest, AVolcanoEruptsNuggetsOnItsTimerThatFlyOutAndLand) {
    auto map = SquareMap(200, false);
    objtest::World world(*map);
    Volcano& volcano = *world.Add(new Volcano(map.get(), nullptr, 0, 20, 0, 30));
    std::vector<float> eruptions;
    const float dt = 2.4f;
    for (int step = 0; step < 4000; ++step) {
        volcano.Update(dt);
        // The world step erupts a ready volcano: it rearms it and throws a nugget from above it.
        if (volcano.IsReady()) {
            // Without this the volcano would still be ready in the next step and throw a nugget in
            // every one.
            volcano.Rearm();
            eruptions.push_back(float(step) * dt);
            world.minerals.push_back(new Mineral(map.get(), nullptr, &volcano, 20, 5, 30));
        }
        for (Mineral* m : world.minerals) m->Update(dt);
    }
    // The run covers 4000 * 2.4 = 9600 units. Even the slowest timers, 1000 and then 2000 each
    // time, erupt near 1000, 3000, 5000, 7000 and 9000, which makes five.
    ASSERT_GE(eruptions.size(), 5u);
    EXPECT_LE(eruptions[0], 1000);
    for (size_t i = 1; i < eruptions.size(); ++i) {
        // Eruptions are only noticed at whole steps, so a gap may differ from the drawn delay by
        // up to one dt.
        EXPECT_GE(eruptions[i] - eruptions[i - 1], 1000 - dt);
        EXPECT_LE(eruptions[i] - eruptions[i - 1], 2000 + dt);
    }
    EXPECT_EQ(volcano.goldCount, int(eruptions.size()));
    // Eruptions lie about 1000 units or more apart, which gives each earlier nugget time to land;
    // the last may still be flying when the loop ends.
    for (const Mineral* m : world.minerals) {
        EXPECT_EQ(m->source, &volcano);
        // All but the last landed, on the ground and off the volcano's top.
        if (m == world.minerals.back()) continue;
        EXPECT_TRUE(m->atRest);
        EXPECT_EQ(m->position.y, 0);
        EXPECT_EQ(m->velocity, math::Vec3());
        EXPECT_GT(map->DistanceSq(m->position.x, m->position.z, 20, 30), 1);
    }
}

}  // namespace
