/*
 * Measures and draws text with a font that keeps its glyphs in one texture, and checks the quads
 * and states a headless device records. CreateDeviceObjects makes the glyph texture and
 * RestoreDeviceObjects then prepares what drawing needs; InvalidateDeviceObjects and
 * DestroyDeviceObjects undo them in the opposite order. Text positions run from -1 to 1 on both
 * axes, with y growing downwards, and come out as pixels of an 800 x 600 screen. Draw records pile
 * up until Present, so tests that draw more than once present in between or tell the draws apart
 * by index.
 */
#include "shell/font/texture_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gfx/headless.h"

namespace {

using gfx::RenderState;
using gfx::SamplerState;
using Vertex = gfx::VertexScreenColorTex;

// Arial Bold at 32 points on a 96 dpi screen: 43 pixels, a cell of 48, so 15 texels of spacing.
constexpr int kCell = 48;
// The margin on either side of a glyph's advance. A quad starts this many texels left of the text
// position and is twice this wider than the advance.
constexpr int kSpacing = 15;

// The font is declared after the device, so it is destroyed while the device still exists.
class TextureFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.CreateDeviceObjects(*device, &error)) << error;
        ASSERT_TRUE(font.RestoreDeviceObjects());
    }

    // Every vertex drawn since the last call, in order.
    std::vector<Vertex> Drawn() {
        // The vertices are copied out before Present drops the records. Joining them hides the
        // borders between batches, so glyph n starts at vertex 6 * n.
        std::vector<Vertex> all;
        for (const gfx::DrawRecord& d : device->Draws()) {
            auto v = d.VerticesAs<Vertex>();
            all.insert(all.end(), v.begin(), v.end());
        }
        device->Present();
        return all;
    }

    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    TextureFont font{"Arial", 32, TextureFont::kBold};
};

TEST_F(TextureFontTest, GlyphTextureHoldsWhiteTexelsWithFourBitsOfAlpha) {
    const gfx::Texture* texture = font.GlyphTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), gfx::Format::A4R4G4B4);
    EXPECT_EQ(texture->LevelCount(), 1u);
    EXPECT_EQ(texture->Width(), texture->Height());
    // A power of two shares no bit with the number below it: 256 & 255 is 0.
    EXPECT_EQ(texture->Width() & (texture->Width() - 1), 0u);
    EXPECT_EQ(font.Spacing(), kSpacing);
    auto data = texture->LevelData(0);
    int opaque = 0, partial = 0;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        // Each texel is two bytes, low byte first, with alpha in the top four bits and the colour
        // in the lower twelve.
        uint16_t t = uint16_t(data[i] | data[i + 1] << 8);
        // Zero texels are empty background and carry no colour to check.
        if (t == 0) continue;
        EXPECT_EQ(t & 0x0FFF, 0x0FFF);
        (t >> 12 == 0xF ? opaque : partial)++;
    }
    // Both counts must be high: full alpha comes from the inside of the strokes and partial alpha
    // from their smoothed edges.
    EXPECT_GT(opaque, 1000);
    EXPECT_GT(partial, 1000);
}

TEST_F(TextureFontTest, ExtentIsTheWidestLineByTheNumberOfLines) {
    const int a = font.GetTextExtent("a").width, b = font.GetTextExtent("b").width;
    // Arial Bold: 'a' 1139 and 'W' 1933 units of 2048 at 43 pixels.
    EXPECT_EQ(a, 24);
    // 1933 * 43 / 2048 is 40.6, rounded to 41; in the same way 'a' is 23.9, rounded to 24.
    EXPECT_EQ(font.GetTextExtent("W").width, 41);
    // A line break adds a line even when nothing follows it, so "b\nab\n" is three lines or 144
    // texels high, and the empty text is still one line. The width of "ab" is the plain sum of
    // both advances, without kerning.
    struct Case {
        std::string text;
        TextureFont::Extent extent;
    } cases[] = {
        {"", {0, kCell}},
        {"ab", {a + b, kCell}},
        {"ab\nb", {a + b, 2 * kCell}},
        {"b\nab\n", {a + b, 3 * kCell}},
        // Bytes without a glyph count for nothing: control bytes, DEL and everything from 128.
        {std::string("a\x01\tb\x7F\x80\xE9\xFF", 8), {a + b, kCell}},
        {"a\x7F" "b", {a + b, kCell}},  // DEL between glyphs does not pull the next one back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.GetTextExtent(c.text), c.extent);
    }
}

TEST_F(TextureFontTest, QuadsStartAtTheTextPositionAndAdvanceByTheExtent) {
    // At this scale one texel of the glyph texture is one pixel on the 800 x 600 screen.
    const float scale = float(kCell) / 600;
    ASSERT_TRUE(font.DrawText(-0.5f, 0.5f, 0.25f, scale, scale, 0xFF102030, "A B\nA"));
    std::vector<Vertex> v = Drawn();
    ASSERT_EQ(v.size(), 18u);  // three glyphs; the space adds none
    // The position (-0.5, 0.5) is pixel (200, 450); less the margin of 15 and the half-pixel
    // shift, the first quad starts at (184.5, 449.5).
    const float left = (-0.5f + 1) * 400 - kSpacing - 0.5f, top = (0.5f + 1) * 300 - 0.5f;
    EXPECT_FLOAT_EQ(v[0].x, left);
    EXPECT_FLOAT_EQ(v[0].y, top);
    // Vertices 0 and 2 of a glyph are opposite corners, so their difference is the quad's size.
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, float(font.GetTextExtent("A").width + 2 * kSpacing));
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, float(kCell));
    // Vertex 6 begins the 'B': the space draws no quad but still moves the position by its
    // advance.
    EXPECT_FLOAT_EQ(v[6].x, left + float(font.GetTextExtent("A ").width));
    // The line break goes back to the start, one line lower.
    EXPECT_FLOAT_EQ(v[12].x, left);
    EXPECT_FLOAT_EQ(v[12].y, top + kCell);
    for (const Vertex& q : v) {
        EXPECT_EQ(q.color, 0xFF102030u);
        EXPECT_EQ(q.z, 0.25f);
        EXPECT_EQ(q.rhw, 1.0f);
    }
    // Two clockwise triangles (y grows downwards) covering the glyph's texels.
    auto cross = [](const Vertex& a, const Vertex& b, const Vertex& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // With y growing downwards a positive cross product means clockwise, the winding that survives
    // the font's culling of counter-clockwise faces.
    EXPECT_GT(cross(v[0], v[1], v[2]), 0);
    EXPECT_GT(cross(v[3], v[4], v[5]), 0);
    const float texels = float(font.GlyphTexture()->Width());
    EXPECT_FLOAT_EQ((v[2].u - v[0].u) * texels, v[2].x - v[0].x);
}

// The same text with bytes that have no glyph must give exactly the same positions and texture
// coordinates, hence the comparison without tolerance.
TEST_F(TextureFontTest, BytesWithoutAGlyphBetweenGlyphsDrawNothingAndMoveNothing) {
    const float scale = 0.05f;
    ASSERT_TRUE(font.DrawText(-0.5f, 0, 0, scale, scale, 0xFFFFFFFF, "AB"));
    const std::vector<Vertex> plain = Drawn();
    ASSERT_EQ(plain.size(), 12u);
    // The literals are split because 'B' is a hexadecimal digit and would otherwise be read as
    // part of the escape before it.
    for (const char* text : {"A\x7F" "B", "A\x01\x1F" "B", "A\x80\xFF" "B"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(font.DrawText(-0.5f, 0, 0, scale, scale, 0xFFFFFFFF, text));
        const std::vector<Vertex> v = Drawn();
        ASSERT_EQ(v.size(), plain.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].x, plain[i].x) << i;
            EXPECT_EQ(v[i].u, plain[i].u) << i;
        }
    }
}

TEST_F(TextureFontTest, CentringFlags) {
    const float scale = 0.05f;
    // 0.05 * 600 / 48 makes 0.625 pixels per texel.
    const float k = scale * 600 / kCell;  // screen pixels per texel
    // Centred horizontally the first line lies around the screen's middle, whatever x says.
    ASSERT_TRUE(font.DrawText(0.7f, -1, 0, scale, scale, 0xFFFFFFFF, "Wii\nlonger line", TextureFont::kCentreX));
    std::vector<Vertex> v = Drawn();
    // Taking the half-pixel shift and the scaled margin back out of the quad's edges leaves the
    // span of the advances, which is what gets centred. The longer second line has no influence on
    // it.
    const float inkLeft = v[0].x + 0.5f + kSpacing * k;
    const float inkRight = v[14].x + 0.5f - kSpacing * k;  // right edge of the third glyph
    EXPECT_NEAR((inkLeft + inkRight) / 2, 400, 1e-3);
    EXPECT_NEAR(inkRight - inkLeft, font.GetTextExtent("Wii").width * k, 1e-3);
    // Centred vertically the top is half a cell of texels above the middle.
    ASSERT_TRUE(font.DrawText(-1, 0.9f, 0, scale, scale, 0xFFFFFFFF, "x", TextureFont::kCentreY));
    v = Drawn();
    EXPECT_FLOAT_EQ(v[0].y, 300 - kCell / 2.0f - 0.5f);
    // x = -1 is pixel 0, so the quad starts off screen at -15 * 0.625 - 0.5 = -9.875.
    EXPECT_FLOAT_EQ(v[0].x, -kSpacing * k - 0.5f);
}

// A glyph is two triangles, so a full batch has 100. The cases lie on both sides of the limit: 50
// glyphs must not leave an empty second draw, 51 need one for the last glyph, and 120 split into
// 50, 50 and 20.
TEST_F(TextureFontTest, LongTextIsDrawnInBatchesOfFiftyGlyphs) {
    struct Case {
        size_t glyphs;
        std::vector<uint32_t> triangles;
    } cases[] = {{1, {2}}, {50, {100}}, {51, {100, 2}}, {120, {100, 100, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyphs);
        ASSERT_TRUE(font.DrawText(-1, -1, 0, 0.05f, 0.05f, 0xFFFFFFFF, std::string(c.glyphs, 'e')));
        std::vector<uint32_t> triangles;
        for (const gfx::DrawRecord& d : device->Draws()) triangles.push_back(d.call.primitiveCount);
        EXPECT_EQ(triangles, c.triangles);
        device->Present();
    }
}

TEST_F(TextureFontTest, ShadowedTextDrawsABlackCopyBelowAndRightFirst) {
    const float scale = float(kCell) / 600;  // a texel to a pixel
    DrawTextShadowed(font, -0.5f, 0.5f, 0.5f, scale, scale, 0x80FFEE00, "T", TextureFont::kCentreY);
    ASSERT_EQ(device->Draws().size(), 2u);
    auto shadow = device->Draws()[0].VerticesAs<Vertex>(), text = device->Draws()[1].VerticesAs<Vertex>();
    // The shadow keeps the text's alpha and loses only its colour, so both fade together.
    EXPECT_EQ(shadow[0].color, 0x80000000u);
    EXPECT_EQ(text[0].color, 0x80FFEE00u);
    // The offset is 0.1 * 0.08 + 0.001 = 0.009 in screen units: 3.6 pixels across at 400 pixels a
    // unit, and 2.7 down at 300.
    EXPECT_NEAR(shadow[0].x - text[0].x, (0.1f * scale + 0.001f) * 400, 1e-3);
    EXPECT_FLOAT_EQ(shadow[0].y, text[0].y);  // centred vertically, both at the same height
    EXPECT_EQ(shadow[0].z, 0.5f);
    device->Present();
    // Without the centring flag y counts, and the downward offset shows.
    DrawTextShadowed(font, -0.5f, 0.5f, 0.5f, scale, scale, 0xFFFFFFFF, "T");
    EXPECT_NEAR(device->Draws()[0].VerticesAs<Vertex>()[0].y - device->Draws()[1].VerticesAs<Vertex>()[0].y,
                (0.1f * scale + 0.001f) * 300, 1e-3);
}

TEST_F(TextureFontTest, DrawsWithItsOwnStatesAndPutsTheCallersBack) {
    // The caller's states are chosen to differ from the font's own, so a state that was not put
    // back would show at the end.
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    device->SetRenderState(RenderState::ZEnable, true);
    device->SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device->SetSamplerState(0, SamplerState::MinFilter, gfx::Filter::Linear);
    ASSERT_TRUE(font.DrawText(-1, -1, 0, 0.05f, 0.05f, 0xFFFFFFFF, "A"));
    ASSERT_TRUE(font.DrawText(-1, -1, 0, 0.05f, 0.05f, 0xFFFFFFFF, "A", TextureFont::kFiltered));
    ASSERT_EQ(device->Draws().size(), 2u);
    for (const gfx::DrawRecord& d : device->Draws()) {
        const auto& r = d.state.render;
        EXPECT_EQ(r[size_t(RenderState::AlphaBlendEnable)], 1u);
        EXPECT_EQ(r[size_t(RenderState::SrcBlend)], uint32_t(gfx::Blend::SrcAlpha));
        EXPECT_EQ(r[size_t(RenderState::DestBlend)], uint32_t(gfx::Blend::InvSrcAlpha));
        EXPECT_EQ(r[size_t(RenderState::AlphaTestEnable)], 1u);
        // The faintest four-bit alpha, 1 of 15, widens to 17 of 255. With an opaque text colour
        // the test at 8 therefore drops only the empty texels.
        EXPECT_EQ(r[size_t(RenderState::AlphaRef)], 8u);
        EXPECT_EQ(r[size_t(RenderState::AlphaFunc)], uint32_t(gfx::CompareFunc::GreaterEqual));
        EXPECT_EQ(r[size_t(RenderState::ZEnable)], 0u);  // the font has no depth-test flag
        EXPECT_EQ(r[size_t(RenderState::CullMode)], uint32_t(gfx::Cull::CCW));
        EXPECT_EQ(d.state.textures[0], font.GlyphTexture());
        EXPECT_EQ(d.state.vertexFormat, gfx::kFormatScreenColorTex);
        EXPECT_EQ(d.state.samplers[0][size_t(SamplerState::MipFilter)], uint32_t(gfx::Filter::None));
    }
    auto minFilter = [&](size_t i) { return device->Draws()[i].state.samplers[0][size_t(SamplerState::MinFilter)]; };
    // The first draw takes point sampling although the caller had set linear; kFiltered asks for
    // linear in the second.
    EXPECT_EQ(minFilter(0), uint32_t(gfx::Filter::Point));
    EXPECT_EQ(minFilter(1), uint32_t(gfx::Filter::Linear));
    EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device->GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::CullMode), uint32_t(gfx::Cull::None));
    EXPECT_EQ(device->GetSamplerState(0, SamplerState::MinFilter), uint32_t(gfx::Filter::Linear));
    EXPECT_EQ(device->GetTexture(0), nullptr);
}

TEST_F(TextureFontTest, DeviceObjectsFollowTheDeviceLifeCycle) {
    // Invalidating gives up the default-pool objects, which has to happen before the device is
    // reset. Until they are restored DrawText returns false and records no draw.
    font.InvalidateDeviceObjects();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
    EXPECT_FALSE(font.DrawText(-1, -1, 0, 0.05f, 0.05f, 0xFFFFFFFF, "A"));
    EXPECT_TRUE(device->Draws().empty());
    ASSERT_EQ(device->Reset(device->Params()), gfx::Result::Ok);
    // The glyph texture is managed and survives the reset.
    ASSERT_TRUE(font.RestoreDeviceObjects());
    EXPECT_TRUE(font.DrawText(-1, -1, 0, 0.05f, 0.05f, 0xFFFFFFFF, "A"));
    EXPECT_EQ(device->Draws().size(), 1u);
    font.InvalidateDeviceObjects();
    font.DestroyDeviceObjects();
    EXPECT_FALSE(font.GlyphTexture());
    // Restoring needs the glyph texture, so after DestroyDeviceObjects it fails.
    EXPECT_FALSE(font.RestoreDeviceObjects());
}

// With textures limited to 256 texels a side the glyphs are made smaller until they fit. The
// height of the empty text is the cell height, which must be below the usual 48 and yet stay
// usable.
TEST(TextureFontSizeTest, GlyphsShrinkToTheLargestTextureTheDeviceHas) {
    gfx::DeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 256;
    gfx::HeadlessDevice device(gfx::PresentParams{}, caps);
    TextureFont font("Arial", 32, TextureFont::kBold);
    ASSERT_TRUE(font.CreateDeviceObjects(device));
    EXPECT_EQ(font.GlyphTexture()->Width(), 256u);
    const int height = font.GetTextExtent("").height;
    EXPECT_LT(height, kCell);
    EXPECT_GT(height, 10);
    // Without a device object the text measures as nothing.
    TextureFont unmade("Arial", 32, TextureFont::kBold);
    // This differs from empty text on a created font, which still measures one line high.
    EXPECT_EQ(unmade.GetTextExtent("abc"), TextureFont::Extent{});
}

}  // namespace
