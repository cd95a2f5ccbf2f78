/*
 * Checks the flames from the parts up: colour by age, position on a map that wraps round, then the
 * draw that puts both into vertices, read back from a headless device that records it.
 */
#include "frontend/flame_sprites.h"

#include <gtest/gtest.h>

#include "platform/gfx/headless.h"
#include "shell/camera/camera.h"
#include "shell/sprite/sprite_2d.h"

namespace {

// The age is cut to a whole number, then one channel falls per stage: blue by 6 a step below 32,
// green by 4 below 64, red by 7 after that. At 99 red is (100 - 99) * 7 = 7; at 101 it is -7,
// whose low byte is 0xF9.
TEST(FlameSpritesTest, FlamesCoolFromWhiteThroughYellowToRed) {
    struct Case {
        float age;
        gfx::Color colour;
    } cases[] = {
        {0, 0xFFFCFFC0},    {31, 0xFFFCFF06}, {31.9f, 0xFFFCFF06}, {32, 0xFFFC8000},
        {63, 0xFFFC0400},   {64, 0xFFFC0000}, {99, 0xFF070000},    {100, 0xFF000000},
        {101, 0xFFF90000},  // past 100 the red wraps round
    };
    for (const Case& c : cases) EXPECT_EQ(FlameColour(c.age), c.colour) << c.age;
}

// The flame's own place is tried first, and the last image is taken untested: x = 10 on the edge
// ends at z = 100, outside the view.
TEST(FlameSpritesTest, AFlameIsDrawnAtTheFirstImageInsideTheView) {
    Camera camera;
    camera.viewMinX = -10, camera.viewMaxX = 10, camera.viewMinZ = -5, camera.viewMaxZ = 5;
    struct Case {
        math::Vec3 at, drawn;
    } cases[] = {
        {{0, 1, 0}, {0, 1, 0}},
        {{-95, 1, 0}, {5, 1, 0}},     // one map size right
        {{95, 1, 0}, {-5, 1, 0}},     // left
        {{0, 1, 98}, {0, 1, -2}},     // down
        {{0, 1, -98}, {0, 1, 2}},     // otherwise up
        {{10, 1, 0}, {10, 1, 100}},   // on the view's edge: not inside
    };
    for (const Case& c : cases) EXPECT_EQ(FlamePosition(c.at, camera, 100), c.drawn) << c.at.x << " " << c.at.z;
}

TEST(FlameSpritesTest, FlamesAreOnePointListWithTheirColours) {
    auto device = gfx::CreateHeadlessDevice();
    Camera camera;
    camera.viewMinX = -10, camera.viewMaxX = 10, camera.viewMinZ = -5, camera.viewMaxZ = 5;
    Sprite2D texture;
    DrawFlameSprites(*device, &texture, {}, camera, 100);
    EXPECT_TRUE(device->Draws().empty());

    // The second flame lies outside the view, so its vertex must land at -95 + 100 = 5.
    const Flame flames[] = {{{1, 2, 3}, 0}, {{-95, 2, 0}, 40}};
    DrawFlameSprites(*device, &texture, flames, camera, 100);
    ASSERT_EQ(device->Draws().size(), 1u);
    const gfx::DrawRecord& d = device->Draws()[0];
    EXPECT_EQ(d.call.type, gfx::PrimitiveType::PointList);
    EXPECT_EQ(d.call.primitiveCount, 2u);
    EXPECT_EQ(d.state.vertexFormat, gfx::kFormatPosColor);
    EXPECT_EQ(d.state.streamStride, 16u);
    const auto v = d.VerticesAs<gfx::VertexPosColor>();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x, 1);
    EXPECT_EQ(v[0].z, 3);
    EXPECT_EQ(v[0].color, FlameColour(0));
    EXPECT_EQ(v[1].x, 5);
    EXPECT_EQ(v[1].color, FlameColour(40));
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u) << "the buffer lasts one draw";
}

}  // namespace
