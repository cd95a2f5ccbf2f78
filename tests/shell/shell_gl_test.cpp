// Text, sprites, models and particles as the OpenGL device draws them, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "gl_support.h"
#include "platform/math/matrix.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/particles/particle_system.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "tga.h"

// Mesa's software renderer keeps allocations of its own until the process ends, where no
// suppression can name them: the leak check is off for this program (the classes' own objects
// are covered by the headless tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using tvtest::Blue;
using tvtest::Green;
using tvtest::LitBox;
using tvtest::Red;

constexpr float kPi = 3.14159265f;

class ShellGlTest : public tvtest::GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        for (size_t i = 0; i < sprites.size(); ++i) table[i] = &sprites[i];
    }

    // Loads a one-colour texture into a table entry.
    void Paint(int entry, uint32_t rgb) {
        const std::string name = "t" + std::to_string(entry) + ".tga";
        dir.Write(name, tvtest::Tga(8, 8, rgb));
        ASSERT_TRUE(sprites[size_t(entry)].LoadTexture(*device, name));
    }

    void Clear() { device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1, 0); }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::array<Sprite2D, 100> sprites;
    std::array<Sprite2D*, 100> table{};
};

// The shadow pass draws into part of its target; its clear still clears all of it, and leaves
// the viewport as it was.
TEST_F(ShellGlTest, ClearTargetClearsTheWholeTargetWhateverPartTheViewportCovers) {
    globalState.device = device.get();
    Clear();
    const gfx::Viewport part{40, 30, 100, 50, 0, 1};
    device->SetViewport(part);
    ClearTarget(0xFF3060C0);
    EXPECT_EQ(device->GetViewport(), part);
    const gfx::SurfaceData pixels = ReadBack();
    int other = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) other += (pixels.Pixel(x, y) & 0xFFFFFF) != 0x3060C0;
    EXPECT_EQ(other, 0);
    globalState.device = nullptr;
}

TEST_F(ShellGlTest, TextCoversWhatTheFontMeasures) {
    TextureFont font("Arial", 32, TextureFont::kBold);
    ASSERT_TRUE(font.CreateDeviceObjects(*device));
    ASSERT_TRUE(font.RestoreDeviceObjects());
    const std::string text = "HUD 1234";
    const TextureFont::Extent extent = font.GetTextExtent(text);
    // One texel of the glyph texture to one pixel: the line is 48 pixels high.
    const float scale = float(extent.height) / float(kHeight);

    Clear();
    ASSERT_TRUE(device->BeginScene());
    ASSERT_TRUE(font.DrawText(-0.9f, -0.5f, 0, scale, scale, 0xFFFFFFFF, text));
    device->EndScene();
    tvtest::Box ink = LitBox(ReadBack(), 64);
    ASSERT_FALSE(ink.Empty());
    // The text starts at pixel 16 and its characters stand on the baseline 39 pixels below the
    // line's top at 60; the ink lies within the advances, short of them by the side bearings.
    EXPECT_GE(ink.left, 16);
    EXPECT_LE(ink.left, 20);
    EXPECT_LE(ink.Width(), extent.width);
    EXPECT_GE(ink.Width(), extent.width - 6);
    EXPECT_NEAR(ink.bottom, 60 + 39 - 1, 1);
    EXPECT_GE(ink.top, 60);

    // Centred, the same line lies around the middle of the screen.
    Clear();
    ASSERT_TRUE(device->BeginScene());
    ASSERT_TRUE(font.DrawText(0.5f, -0.5f, 0, scale, scale, 0xFFFFFFFF, text, TextureFont::kCentreX));
    device->EndScene();
    tvtest::Box centred = LitBox(ReadBack(), 64);
    EXPECT_NEAR(centred.Width(), ink.Width(), 1);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, kWidth / 2.0, 3);
}

TEST_F(ShellGlTest, SpriteFillsItsPixelRectangle) {
    Paint(0, 0x00C000);
    Clear();
    ASSERT_TRUE(device->BeginScene());
    sprites[0].Draw(40, 30, 140, 80, 0, 0, 0.125f, 0.125f, 1, 0xFFFFFF);
    sprites[0].Draw(200, 30, 240, 70, 0, 0, 0.125f, 0.125f, 0.5f, 0xFFFFFF);
    device->EndScene();
    gfx::SurfaceData s = ReadBack();
    struct Case {
        uint32_t x, y;
        int green;
    } cases[] = {{40, 30, 0xC0}, {139, 79, 0xC0}, {90, 55, 0xC0}, {39, 30, 0},  {140, 79, 0},
                 {40, 29, 0},    {139, 80, 0},    {220, 50, 0x60}, {199, 50, 0}, {240, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        uint32_t p = s.Pixel(c.x, c.y);
        EXPECT_NEAR(Green(p), c.green, 2);
        EXPECT_EQ(Red(p), 0);
    }
}

TEST_F(ShellGlTest, ColourVariantDrawsWithItsColoursTexture) {
    Paint(Model::kGreenTexture, 0x00E000);
    Paint(3, 0xE0E000);  // yellow
    for (int entry : {25, 69, 72}) Paint(entry, 0x202020);
    std::filesystem::create_directory(dir / "Models");
    std::filesystem::copy_file(std::string(TV_FIXTURES) + "/shell/team_panel.x", dir / "Models/panel.x");
    std::unique_ptr<Model> base = LoadModelFile(*device, "panel.x", table, false);
    std::unique_ptr<Model> yellow = LoadColourVariant(*device, "panel.x", table, 3, true);
    ASSERT_TRUE(base);
    ASSERT_TRUE(yellow->GetMesh());

    gfx::Light light;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, 0, 1};  // straight onto the panel, whose front faces -z
    device->SetLight(0, light);
    device->LightEnable(0, true);
    device->SetRenderState(gfx::RenderState::Ambient, 0x00202020u);
    device->SetTransform(gfx::TransformType::View, math::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(gfx::TransformType::Projection, math::PerspectiveFovLH(kPi / 4, 4.0f / 3, 1, 100));
    struct Case {
        Model* model;
        int red, green;
    } cases[] = {{base.get(), 0, 0xE0}, {yellow.get(), 0xE0, 0xE0}};
    for (const Case& c : cases) {
        Clear();
        ASSERT_TRUE(device->BeginScene());
        c.model->Render(false);
        device->EndScene();
        gfx::SurfaceData s = ReadBack();
        uint32_t centre = s.Pixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(Red(centre), c.red, 3);
        EXPECT_NEAR(Green(centre), c.green, 3);
        EXPECT_NEAR(Blue(centre), 0, 3);
        // The panel spans x and y from -1 to 1, 5 units away: about 58 pixels either way of the
        // middle (its other faces are dark or white).
        auto panel = [&](uint32_t x, uint32_t y) { return Green(s.Pixel(x, y)) > 100 && Blue(s.Pixel(x, y)) < 50; };
        int across = 0, down = 0;
        for (uint32_t x = 0; x < kWidth; ++x) across += panel(x, kHeight / 2);
        for (uint32_t y = 0; y < kHeight; ++y) down += panel(kWidth / 2, y);
        EXPECT_NEAR(across, 116, 3);
        EXPECT_NEAR(down, 116, 3);
    }
}

TEST_F(ShellGlTest, EachParticleTypeDrawsScaledPointSpritesInItsColour) {
    Paint(ParticleSystem::kSmokeTexture, 0xFFFFFF);
    Paint(ParticleSystem::kFireTexture, 0xFFFFFF);
    using gfx::RenderState;
    // The point-sprite pass's states.
    device->SetRenderState(RenderState::PointSpriteEnable, true);
    device->SetRenderState(RenderState::PointScaleEnable, true);
    device->SetRenderStateFloat(RenderState::PointSizeMin, 0);
    device->SetRenderStateFloat(RenderState::PointScaleA, 1);
    device->SetRenderStateFloat(RenderState::PointScaleB, 1);
    device->SetRenderStateFloat(RenderState::PointScaleC, 1);
    device->SetRenderState(RenderState::ZWriteEnable, false);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, gfx::Blend::One);
    device->SetRenderState(RenderState::DestBlend, gfx::Blend::One);
    device->SetRenderState(RenderState::Lighting, false);
    const math::Vec3 eye{0, 1, -20};
    const math::Mat4 viewProjection =
        math::LookAtLH(eye, {0, 1, 0}, {0, 1, 0}) * math::PerspectiveFovLH(kPi / 4, 4.0f / 3, 1, 100);
    device->SetTransform(gfx::TransformType::View, math::LookAtLH(eye, {0, 1, 0}, {0, 1, 0}));
    device->SetTransform(gfx::TransformType::Projection, math::PerspectiveFovLH(kPi / 4, 4.0f / 3, 1, 100));
    const float pointSize[ParticleSystem::kTypes] = {3, 3, 6, 3, 12, 12};

    for (int type = 0; type < ParticleSystem::kTypes; ++type) {
        SCOPED_TRACE(type);
        // One particle: its sprite's middle shows its colour on the white texture (or on none).
        ParticleSystem system(*device, table, 0, 0, 0, 1, type);
        system.Update(5);
        const Particle& p = system.Particles()[0];
        device->SetTexture(0, nullptr);
        Clear();
        ASSERT_TRUE(device->BeginScene());
        system.RenderAt(0, 0, 0);
        device->EndScene();
        gfx::SurfaceData s = ReadBack();

        const math::Vec3 ndc = math::TransformCoord(p.position, viewProjection);
        const float sx = (ndc.x + 1) / 2 * kWidth, sy = (1 - ndc.y) / 2 * kHeight;
        const uint32_t drawn = s.Pixel(uint32_t(std::lround(sx)), uint32_t(std::lround(sy)));
        const gfx::Color colour = ParticleColour(type, p.life);
        EXPECT_NEAR(Red(drawn), Red(colour), 2);
        EXPECT_NEAR(Green(drawn), Green(colour), 2);
        EXPECT_NEAR(Blue(drawn), Blue(colour), 2);
        // Sized by distance: the viewport's height times the size over sqrt(1 + d + d^2), at most
        // the largest point size.
        const math::Vec3 d = p.position - eye;
        const float distance = std::sqrt(math::Dot(d, d));
        const float largest =
            std::min(device->Caps().maxPointSize, device->GetRenderStateFloat(RenderState::PointSizeMax));
        const float size =
            std::min(largest, kHeight * pointSize[type] / std::sqrt(1 + distance + distance * distance));
        tvtest::Box lit = LitBox(s, 0);
        EXPECT_NEAR(lit.Width(), size, 2);
        EXPECT_NEAR((lit.left + lit.right + 1) / 2.0, sx, 1.5);
    }
}

}  // namespace
