/*
 * Draws sprites from generated TGA files on a headless device and checks the vertices, texture and
 * states that its draw records hold. The fixture makes a temporary directory the current one, so
 * textures load by relative name. Present empties the list of draws, and a count taken after it
 * covers only later calls.
 */
#include "shell/sprite/sprite_2d.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/headless.h"
#include "support/temp_dir.h"
#include "tga.h"

namespace {

using Vertex = gfx::VertexScreenColorTex;

using tvtest::Tga;

// The sprite is declared after the device and so is destroyed before it, while the device can
// still take back its resources.
class Sprite2DTest : public ::testing::Test {
protected:
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    Sprite2D sprite;
};

// The source rectangle is passed as top, left, bottom, right, in units of 64 texels, while the
// target is left, top, right, bottom in pixels.
TEST_F(Sprite2DTest, DrawsTheSourceTexelsIntoThePixelRectangle) {
    dir.Write("Textures/sheet.tga", Tga(256, 128));
    ASSERT_TRUE(sprite.LoadTexture(*device, "Textures//sheet.tga"));
    ASSERT_TRUE(sprite.GetTexture());
    EXPECT_EQ(sprite.GetTexture()->GetPool(), gfx::Pool::Managed);

    // Source 0 to 3.92 units across is texels 0 to 250; 1 to 2 down is texels 64 to 128.
    sprite.Draw(100, 50, 350, 114, 1, 0, 2, 3.92f, 0.5f, 0xFFFFFF);
    ASSERT_EQ(device->Draws().size(), 1u);
    const gfx::DrawRecord& d = device->Draws()[0];
    EXPECT_EQ(d.state.textures[0], sprite.GetTexture());
    EXPECT_EQ(d.state.render[size_t(gfx::RenderState::AlphaBlendEnable)], 1u);
    std::vector<Vertex> v = d.VerticesAs<Vertex>();
    ASSERT_EQ(v.size(), 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0, minV = 1, maxV = 0;
    for (const Vertex& q : v) {
        // An alpha of 0.5 times 255 is 127.5, cut to 0x7F.
        EXPECT_EQ(q.color, 0x7FFFFFFFu);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        maxU = std::max(maxU, q.u), minV = std::min(minV, q.v), maxV = std::max(maxV, q.v);
    }
    // Each edge lies half a pixel before the requested one, which lines texels up with pixels
    // whose centres are at whole coordinates.
    EXPECT_FLOAT_EQ(minX, 99.5f);
    EXPECT_FLOAT_EQ(maxX, 349.5f);
    EXPECT_FLOAT_EQ(minY, 49.5f);
    EXPECT_FLOAT_EQ(maxY, 113.5f);
    // 3.92 units of 64 texels are 250.88, cut to the whole texel 250.
    EXPECT_FLOAT_EQ(maxU, 250.0f / 256);
    EXPECT_FLOAT_EQ(minV, 0.5f);
    EXPECT_FLOAT_EQ(maxV, 1.0f);

    // The colour's own top byte gives way to the alpha.
    device->Present();
    sprite.Draw(0, 0, 64, 64, 0, 0, 1, 1, 1, 0x12345678);
    ASSERT_EQ(device->Draws().size(), 1u);
    EXPECT_EQ(device->Draws()[0].VerticesAs<Vertex>()[0].color, 0xFF345678u);
}

TEST_F(Sprite2DTest, SpriteObjectGoesWithTheDeviceAndComesBackOnTheNextDraw) {
    dir.Write("a.tga", Tga(64, 64));
    ASSERT_TRUE(sprite.LoadTexture(*device, "a.tga"));
    sprite.Draw(0, 0, 64, 64, 0, 0, 1, 1, 1, 0xFFFFFF);
    device->Present();
    EXPECT_GT(device->LiveDefaultPoolResources(), 0u);
    // As in Direct3D 9, default-pool resources have to be gone before Reset. The managed texture
    // stays, so the next draw needs no second LoadTexture.
    sprite.ReleaseSprite();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
    ASSERT_EQ(device->Reset(device->Params()), gfx::Result::Ok);
    sprite.Draw(0, 0, 64, 64, 0, 0, 1, 1, 1, 0xFFFFFF);
    EXPECT_EQ(device->Draws().size(), 1u);

    sprite.Bind(*device);
    EXPECT_EQ(device->GetTexture(0), sprite.GetTexture());
    sprite.Release();
    EXPECT_FALSE(sprite.GetTexture());
    // Releasing the sprite also leaves stage 0 without the texture that Bind had put there.
    EXPECT_EQ(device->GetTexture(0), nullptr);
}

// A missing file and an undecodable one both fail to load, and Draw and Bind must then be harmless
// calls.
TEST_F(Sprite2DTest, WithoutATextureNothingIsDrawn) {
    EXPECT_FALSE(sprite.LoadTexture(*device, "Textures//missing.jpg"));
    dir.Write("broken.jpg", "not a picture");
    EXPECT_FALSE(sprite.LoadTexture(*device, "broken.jpg"));
    sprite.Draw(0, 0, 64, 64, 0, 0, 1, 1, 1, 0xFFFFFF);
    EXPECT_TRUE(device->Draws().empty());
    device->SetTexture(0, nullptr);
    sprite.Bind(*device);
    EXPECT_EQ(device->GetTexture(0), nullptr);
}

}  // namespace
