/*
 * Checks the two functions that lay out the minimap: one turns a world point into a screen point,
 * the other cuts the background picture into rectangles. On a map that wraps, both work from the
 * local tank, which stays in the centre; otherwise the map's own middle is the centre. The
 * fixture's map is 120 wide with the tank at (-20, -10), and the expected numbers follow from
 * those figures. The tests switch wrapAround on the finished map to try both ways.
 */
#include "frontend/minimap.h"

#include <gtest/gtest.h>

#include "../world/map/map_fixture.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace {

constexpr float kCx = 0.865f, kCy = 0.135f, kR = 0.122f;

class MinimapTest : public ::testing::Test {
protected:
    MinimapTest() {
        MapFile file = maptest::RichMap();
        file.scrolling = 1;
        file.wrapAround = 1;
        map = GameMap::FromMapFile(nullptr, nullptr, file, "Maps//rich.map", MapUse::Play);
        tank.position = {-20, 0, -10};
    }
    std::unique_ptr<GameMap> map;  // 120 across, from -60
    Tank tank{nullptr, 0, 0, 0, 0, 0, 0};
};

TEST_F(MinimapTest, PlacesPointsAroundTheLocalTankOnlyWhereTheMapWraps) {
    // Half a map, 60 units, equals the radius, and y falls as z grows. A point 30 units above the
    // tank is thus half a radius up. A point exactly half a map away is not folded to one side:
    // +60 lands on the right edge and -60 on the left.
    struct Case {
        bool wrapAround;
        float x, z;
        float outX, outY;
    } cases[] = {
        {true, -20, -10, kCx, kCy},                 // the local tank at the centre
        {true, 40, -10, kCx + kR, kCy},             // half a map to its right: the right edge
        {true, -80, -10, kCx - kR, kCy},            // the same place the other way round: the left edge
        {true, -20, 20, kCx, kCy - kR / 2},         // a quarter map above it
        {true, -20, -70, kCx, kCy + kR},            // half a map below it
        {false, -20, -10, kCx - kR / 3, kCy + kR / 6},
        {false, 60, 60, kCx + kR, kCy - kR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wrapAround << " " << c.x << " " << c.z);
        map->wrapAround = c.wrapAround;
        float x = 0, y = 0;
        WorldToMinimap(&tank, c.x, c.z, map.get(), kCx, kCy, kR, &x, &y);
        EXPECT_FLOAT_EQ(x, c.outX);
        EXPECT_FLOAT_EQ(y, c.outY);
    }
}

TEST_F(MinimapTest, TheWrappingPictureIsCutAroundTheTank) {
    MinimapQuad quads[4];
    ASSERT_EQ(MinimapBackgroundQuads(&tank, map.get(), 0.5f, 0.5f, 0.25f, quads), 4);
    // e = 1.5 - 40/120 = 7/6 -> 1/6; d = 0.5 + 50/120 = 11/12.
    const float sx = 0.25f + 0.5f / 6, sy = 0.25f + 0.5f * 11 / 12;
    // The picture's edges meet at (sx, sy). Left of that point its right-hand part is shown,
    // starting 5/6 across, and above it the part starting 1/12 down. The source range ends at
    // 3.92, so the cuts are at about 3.267 and 0.327.
    const float u = 5.0f / 6 * 3.92f, v = 1.0f / 12 * 3.92f;
    const MinimapQuad expected[4] = {
        {0.25f, 0.25f, sx, sy, u, v, 3.92f, 3.92f},
        {0.25f, sy, sx, 0.75f, u, 0.04f, 3.92f, v},
        {sx, 0.25f, 0.75f, sy, 0.04f, v, u, 3.92f},
        {sx, sy, 0.75f, 0.75f, 0.04f, 0.04f, u, v},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float got[8] = {quads[i].left, quads[i].top, quads[i].right, quads[i].bottom,
                              quads[i].sourceLeft, quads[i].sourceTop, quads[i].sourceRight, quads[i].sourceBottom};
        const float want[8] = {expected[i].left, expected[i].top, expected[i].right, expected[i].bottom,
                               expected[i].sourceLeft, expected[i].sourceTop, expected[i].sourceRight,
                               expected[i].sourceBottom};
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << k;
    }

    map->wrapAround = 0;
    // Without wrapping there is no seam, so one rectangle shows the full source range. Only the
    // first entry may be read then, as the count says.
    ASSERT_EQ(MinimapBackgroundQuads(&tank, map.get(), 0.5f, 0.5f, 0.25f, quads), 1);
    EXPECT_EQ(quads[0].sourceLeft, 0.04f);
    EXPECT_EQ(quads[0].sourceBottom, 3.92f);
    EXPECT_EQ(quads[0].right, 0.75f);
}

}  // namespace
