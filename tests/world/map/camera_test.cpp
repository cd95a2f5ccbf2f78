/*
 * Drives the camera one update at a time and checks where it ends up, with and without a map to
 * limit it. A test places a camera through CameraAt, sets a target and calls UpdateCamera with a
 * step; SquareMap supplies the map whose wrapping or scrolling changes the outcome. The visible
 * ground moves along with the position, so the view bounds can be read right after a move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/os/random.h"
#include "shell/camera/camera.h"
#include "world/map/camera_update.h"
#include "world/map/game_map.h"

namespace {

std::unique_ptr<GameMap> SquareMap(float size, bool wrapAround, bool scrolling) {
    MapFile f;
    f.wrapAround = wrapAround;
    f.scrolling = scrolling;
    // The bounds are centred on the origin, so a size of 400 runs from -200 to 200; the wrap and
    // limit numbers in the tests rely on that.
    f.minX = f.minZ = -size / 2;
    f.maxX = f.maxZ = size / 2;
    f.mapSize = size;
    f.walkGrid.Resize(8, 8, 1);
    std::string error;
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//camera.map", MapUse::Play, &error);
    EXPECT_TRUE(map) << error;
    return map;
}

Camera CameraAt(float x, float y, float z) {
    Camera c;
    // Pitch has to be set before SetPosition, which works out the look point from it. Just short
    // of pi the cosine is almost -1, so a camera at height 100 looks at a point near height 99.
    c.pitch = 3.141592f - 0.0001f;
    c.SetPosition(x, y, z);
    return c;
}

TEST(Camera, RecomputeGivesTheLookPointAndTheVisibleGround) {
    Camera c = CameraAt(10, 100, -20);
    EXPECT_NEAR(c.lookAt.y, 100 + std::cos(c.pitch), 1e-5);
    EXPECT_FLOAT_EQ(c.viewMinX, 10 - 55.22587f);
    EXPECT_FLOAT_EQ(c.viewMaxX, 10 + 55.22587f);
    EXPECT_FLOAT_EQ(c.viewMinZ, -20 - 41.4194f);
    EXPECT_FLOAT_EQ(c.viewMaxZ, -20 + 41.4194f);
}

TEST(Camera, FollowsItsTargetByOneHundredthOfTheStep) {
    struct Case {
        float step, expectedX;
    } cases[] = {{100, 50}, {50, 25}, {150, 75}};  // a step of 100 arrives; larger ones overshoot
    for (const Case& k : cases) {
        Camera c = CameraAt(0, 100, 0);
        c.SetTarget(50, 100, 0);
        UpdateCamera(c, k.step, nullptr);
        EXPECT_FLOAT_EQ(c.position.x, k.expectedX) << k.step;
        EXPECT_FLOAT_EQ(c.viewMinX, k.expectedX - 55.22587f);
    }
}

TEST(Camera, TakesTheShortWayRoundAWrapAroundMapAndWrapsAtItsEdge) {
    auto map = SquareMap(400, true, false);
    Camera c = CameraAt(199, 100, 0);
    c.SetTarget(-199, 100, 0);
    UpdateCamera(c, 10, map.get());  // the difference is +2, not -398
    // A step of 10 covers a tenth of the 2 units, giving 199.2. The next step of 100 covers the
    // remaining 1.8, reaches 201 and comes out as 201 - 400 = -199.
    EXPECT_FLOAT_EQ(c.position.x, 199.2f);
    UpdateCamera(c, 100, map.get());  // past 200 it goes on from -200
    EXPECT_NEAR(c.position.x, -199.0f, 1e-3);
}

TEST(Camera, KeepsTheViewInsideAScrollingMap) {
    auto map = SquareMap(200, false, true);
    // Half the visible width and depth at height 100 is held back from the edge at 100, so x stops
    // near 44.77 and z near 58.58: the view touches the edge, not the camera.
    const float limit = 100 - 55.22587f, limitZ = 100 - 41.4194f;
    Camera c = CameraAt(0, 100, 0);
    c.SetTarget(90, 100, -90);
    UpdateCamera(c, 100, map.get());
    EXPECT_FLOAT_EQ(c.position.x, limit);
    EXPECT_FLOAT_EQ(c.position.z, -limitZ);
    EXPECT_FLOAT_EQ(c.viewMaxX, 100.0f);

    auto fixed = SquareMap(200, false, false);  // neither wraps nor scrolls: no limit
    Camera free = CameraAt(0, 100, 0);
    free.SetTarget(90, 100, 0);
    UpdateCamera(free, 100, fixed.get());
    EXPECT_FLOAT_EQ(free.position.x, 90.0f);
}

TEST(Camera, ShakesAroundWhereItWasAndThenHeadsForWhatWasSetMeanwhile) {
    // A fixed seed makes the jumps the same on each run.
    os::Random random(7);
    os::ScopedRandom useRandom(random);
    Camera c = CameraAt(10, 100, 20);
    c.StartShake();
    EXPECT_TRUE(c.Shaking());
    c.SetPosition(60, 100, 20);  // only remembered while shaking
    EXPECT_FLOAT_EQ(c.position.x, 10.0f);
    c.shakeTimer = 150;
    c.StartShake();  // already shaking: nothing changes
    EXPECT_EQ(c.shakeTimer, 150);

    int jumps = 0;
    math::Vec3 last = c.target;
    for (;;) {
        UpdateCamera(c, 5, nullptr);
        if (!c.Shaking()) break;
        // Updates between two jumps leave the target alone, so only a changed target is counted
        // and measured.
        if (c.target == last) continue;
        ++jumps;
        last = c.target;
        EXPECT_LE(std::fabs(c.target.x - 60), 5.0f);  // within 5 % of the height around 60
        EXPECT_LE(std::fabs(c.target.z - 20), 5.0f);
        EXPECT_EQ(c.target.y, 100);
    }
    EXPECT_GT(jumps, 0);
    EXPECT_EQ(c.target, (math::Vec3{60, 100, 20}));
}

}  // namespace
