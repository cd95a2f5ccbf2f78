/*
 * Checks the questions the game asks about a place: whether a circle or a point is free of
 * obstacles, and where a ground point falls on the screen. The tests build a small map of 100,
 * with walls and buildings where needed, and compare the answers with expected values. Bounded and
 * wrapping maps are both tried, because the edge counts as an obstacle only on the first and
 * repeated images exist only on the second.
 */
#include "rules_fixture.h"

namespace rulestest {
namespace {

class PlacementTest : public RulesTest {};

TEST_F(PlacementTest, FreeCirclesFindOpenGroundAndRefuseWallsBuildingsAndEdges) {
    UseMap(100, false, {Box(10, -5, 20, 5)});
    AddTank(0, 0, 3, 0, true);
    AddTurret(1, -20, 0);
    AddBase(2, 0, 30);
    AddFactory(3, -30, -30);
    // The map ends at 50 and the circle must stay 1 unit inside: 48.5 + 0.1 is within 49, 49.5 is
    // not. The rim case reaches 8 + 2.85 = 10.85, past the wall's face at 10.
    struct Case {
        float x, z, r;
        bool free;
        const char* what;
    } cases[] = {
        {0, 0, 2.85f, true, "open floor beside a tank"},
        {15, 0, 1, false, "inside a wall"},
        {8, 0, 2.85f, false, "the rim reaches into a wall"},
        {-20, 0, 1, false, "on a turret"},
        {5, 30, 1, false, "inside a base's square"},
        {-30, -30, 1, false, "on a factory"},
        {48.5f, 0, 0.1f, true, "1.5 units inside the edge"},
        {49.5f, 0, 0.1f, false, "within 1 unit of the edge"},
        {0, -49.5f, 0.1f, false, "within 1 unit of the near edge"},
    };
    for (const Case& c : cases) EXPECT_EQ(game.IsFreeCircle(c.x, 0, c.z, c.r), c.free) << c.what;
}

TEST_F(PlacementTest, AWrapAroundMapHasNoEdgeMargin) {
    UseMap(100, true);
    // The same spot is refused on a bounded map of this size.
    EXPECT_TRUE(game.IsFreeCircle(49.5f, 0, 0, 0.1f));
}

TEST_F(PlacementTest, IsFreeSkipsTheIgnoredObjects) {
    UseMap(100, false);
    Turret* a = AddTurret(1, 0, 0);
    Turret* b = AddTurret(1, 1, 0);
    // The point lies between two turrets that both cover it, so ignoring one is not enough.
    EXPECT_FALSE(game.IsFree(0.5f, 0, 0, a, nullptr));
    EXPECT_TRUE(game.IsFree(0.5f, 0, 0, a, b));
}

TEST_F(PlacementTest, ScreenProjectionOfGroundPoints) {
    // The view is 800 by 600 over 100 units, so sx = 400 + 8x and sy = 300 - 6z, with z pointing
    // up. On a wrapping map x 130 is seen at 130 - 100 = 30, which gives 640.
    struct Case {
        bool wrap;
        float x, z;
        bool onScreen;
        float sx, sy;
        const char* what;
    } cases[] = {
        {false, 0, 0, true, 400, 300, "the centre"},
        {false, -50, 50, true, 0, 0, "the left and top edges are on screen"},
        {false, 50, 0, false, 800, 300, "the right edge is off"},
        {false, 0, -50, false, 400, 600, "the bottom edge is off"},
        {false, 130, 0, false, 1440, 300, "a bounded map has no images"},
        {true, 130, 0, true, 640, 300, "the image one map size to the left"},
        {true, 0, -80, true, 400, 180, "the image one map size up"},
        {true, 130, 130, true, 640, 120, "the diagonal image"},
        {true, -130, -130, true, 160, 480, "the opposite diagonal image"},
    };
    for (const Case& c : cases) {
        UseMap(100, c.wrap);
        // The position is checked for points off the screen too, so the call must fill in both
        // values even when it returns false.
        float sx = -1, sy = -1;
        EXPECT_EQ(game.WorldToScreen(sx, sy, c.x, c.z), c.onScreen) << c.what;
        EXPECT_NEAR(sx, c.sx, 1e-3) << c.what;
        EXPECT_NEAR(sy, c.sy, 1e-3) << c.what;
    }
}

}  // namespace
}  // namespace rulestest
