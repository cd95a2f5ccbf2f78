// What the OpenGL device asks of the driver, by the drawing layer's counters, with the pictures
// that show nothing was lost by asking less.
#include <gtest/gtest.h>

#include <tuple>

#include "gl_fixture.h"
#include "platform/gfx/counters.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/sprite.h"


namespace {

using namespace gfx;
using gltest::ColorNear;
using gltest::GlTest;
using gltest::kSize;

// Two techniques over the same parameters: the colour times a gain, on a square scaled by size.
constexpr const char* kTwoTechniques =
    "@effect 1\n"
    "@param vector colour\n"
    "@param float gain\n"
    "@param matrix place\n"
    "@technique Plain\n"
    "@pass\n"
    "@vertex\n"
    "void main() { gl_Position = mul(vec4(inPosition, 1.0), place); }\n"
    "@fragment\n"
    "void main() { outColor = colour * gain; }\n"
    "@technique Inverted\n"
    "@pass\n"
    "@vertex\n"
    "void main() { gl_Position = mul(vec4(inPosition, 1.0), place); }\n"
    "@fragment\n"
    "void main() { outColor = vec4(1.0) - colour * gain; }\n";

class GlCounters : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        EffectDesc desc;
        std::string error;
        ASSERT_TRUE(ParseEffect(kTwoTechniques, desc, &error)) << error;
        effect = device->CreateEffect(desc, &error);
        ASSERT_TRUE(effect) << error;
        quad = gltest::MakeQuad(*device, -1, -1, 1, 1);
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetRenderState(RenderState::ZEnable, false);
    }

    // Draws the square with the technique in one pass, committing `set`'s values before the
    // draw; returns the parameter uploads the draw took.
    template <typename Set>
    uint64_t Draw(const char* technique, Set set) {
        EXPECT_TRUE(effect->SetTechnique(technique));
        effect->Begin();
        effect->BeginPass(0);
        set();
        effect->CommitChanges();
        const uint64_t before = counters.uniformUploads;
        EXPECT_TRUE(quad->DrawSubset(0));
        const uint64_t uploads = counters.uniformUploads - before;
        effect->EndPass();
        effect->End();
        return uploads;
    }

    Color Centre() { return ReadBack().Pixel(kSize / 2, kSize / 2); }

    std::unique_ptr<Effect> effect;
    std::unique_ptr<Mesh> quad;
};

TEST_F(GlCounters, AnEffectUploadsOnlyTheParametersThatChangedForItsProgram) {
    const math::Mat4 place = math::Scaling(0.5f, 0.5f, 1) * math::Translation(0, 0, 0.5f);
    auto nothing = [] {};
    auto setAll = [&] {
        effect->SetVector("colour", {0.2f, 0.4f, 0.6f, 1});
        effect->SetFloat("gain", 1);
        effect->SetMatrix("place", place);
    };
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    EXPECT_EQ(Draw("Plain", setAll), 3u) << "a program's first draw gives it every parameter";
    EXPECT_TRUE(ColorNear(Centre(), 0xFF336699));
    EXPECT_EQ(Draw("Plain", nothing), 0u);
    EXPECT_EQ(Draw("Plain", setAll), 0u) << "the same values set again";

    EXPECT_EQ(Draw("Plain", [&] { effect->SetFloat("gain", 0.5f); }), 1u);
    EXPECT_TRUE(ColorNear(Centre(), 0xFF1A334C)) << "the new gain reached the picture";

    // The other technique's program has seen nothing yet; back on the first, nothing is stale.
    EXPECT_EQ(Draw("Inverted", nothing), 3u);
    EXPECT_TRUE(ColorNear(Centre(), 0xFFE5CCB3));
    EXPECT_EQ(Draw("Plain", [&] { effect->SetFloat("gain", 1); }), 1u);
    EXPECT_TRUE(ColorNear(Centre(), 0xFF336699));
    EXPECT_EQ(Draw("Inverted", nothing), 1u) << "only the gain changed since this program's last draw";
    EXPECT_TRUE(ColorNear(Centre(), 0xFFCC9966));
    // A zero's sign is a change of value.
    EXPECT_EQ(Draw("Inverted", [&] { effect->SetFloat("gain", -0.0f); }), 1u);
    EXPECT_EQ(Draw("Inverted", [&] { effect->SetFloat("gain", 0.0f); }), 1u);
}

// Sprites, some overlapping, drawn once sprite by sprite and once as one pending batch: the same
// pixels, in fewer draws. Half-transparent scattered squares of three textures; half-transparent
// blips as the minimap draws them, a backing then a colour for each of four tanks and then three
// bases, where two tanks' colours lie partly under their bases' backings (the fewest draws that
// keep the picture: one per texture, and the backing and the first colour once more); and opaque
// blips, where one base's backing hides a tank's blip whole, which is left out.
TEST_F(GlTest, ABatchOfSpritesGroupedByTextureDrawsThePictureOfOneByOne) {
    std::vector<std::unique_ptr<Texture>> see, opaque;
    for (Color c : {0x80FF0000u, 0xC000FF00u, 0x600000FFu, 0xE0FFFF00u}) {
        see.push_back(MakeTexture(4, 4, std::vector<Color>(16, c)));
        opaque.push_back(MakeTexture(4, 4, std::vector<Color>(16, c), Format::X8R8G8B8));
    }
    struct Placed {
        int texture;
        float x, y, size;
    };
    struct Layout {
        const char* name;
        bool opaque;
        std::vector<Placed> sprites;
        uint64_t draws;
    };
    Layout scattered{"scattered", false, {}, 7};
    for (int i = 0; i < 24; ++i)
        scattered.sprites.push_back({i % 3, float((i * 7) % 50), float((i * 11) % 50), float(6 + i % 9)});
    auto blips = [](const char* name, bool opaque, std::initializer_list<std::tuple<int, int, int>> tanks,
                    std::initializer_list<std::tuple<int, int, int>> bases, uint64_t draws) {
        Layout layout{name, opaque, {}, draws};
        auto blip = [&](float x, float y, int colour, float backing, float dot) {
            layout.sprites.push_back({0, x - backing / 2, y - backing / 2, backing});
            layout.sprites.push_back({colour, x - dot / 2, y - dot / 2, dot});
        };
        for (auto [x, y, colour] : tanks) blip(float(x), float(y), colour, 6, 4);
        for (auto [x, y, colour] : bases) blip(float(x), float(y), colour, 10, 6);
        return layout;
    };
    const Layout layouts[] = {
        scattered,
        blips("blips", false, {{10, 10, 1}, {30, 12, 2}, {50, 40, 3}, {20, 50, 1}}, {{14, 12, 1}, {45, 15, 2}, {50, 48, 3}},
              6),
        blips("opaque blips", true, {{10, 10, 1}, {30, 12, 2}, {50, 40, 3}, {20, 50, 1}},
              {{11, 10, 1}, {34, 15, 2}, {45, 20, 3}}, 6),
    };

    const Rect src{0, 0, 4, 4};
    device->SetRenderState(RenderState::ZEnable, false);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        auto draw = [&](Sprite& sprite, const Placed& p) {
            sprite.SetTransform(math::Scaling(p.size / 4, p.size / 4, 1) * math::Translation(p.x, p.y, 0));
            sprite.Draw((layout.opaque ? opaque : see)[size_t(p.texture)].get(), &src, nullptr, nullptr,
                        layout.opaque ? 0xFFFFFFFF : 0xB0FFFFFF);
        };
        Sprite sprite(*device);
        device->Clear(kClearTarget, 0xFF202020, 1, 0);
        const uint64_t drawsBefore = counters.draws;
        for (const Placed& p : layout.sprites) {
            ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteSortTexture));
            draw(sprite, p);
            sprite.End();
        }
        EXPECT_EQ(counters.draws - drawsBefore, layout.sprites.size());
        const SurfaceData oneByOne = ReadBack();

        device->Clear(kClearTarget, 0xFF202020, 1, 0);
        const uint64_t batched = counters.draws;
        ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteGroupTextureKeepOverlaps));
        device->SetPending(&sprite);
        for (const Placed& p : layout.sprites) draw(sprite, p);
        const SurfaceData together = ReadBack();
        EXPECT_EQ(counters.draws - batched, layout.draws);
        EXPECT_EQ(device->Pending(), nullptr);
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x)
                ASSERT_EQ(together.Pixel(x, y), oneByOne.Pixel(x, y)) << x << ", " << y;
    }
}

// Once warm (the buffer grown, the states recorded), a frame of sprites in one pending batch
// makes no heap allocation in the layer or in the driver's calls it makes on this thread.
TEST_F(GlTest, AWarmBatchOfSpritesAllocatesNothing) {
    ASSERT_TRUE(AllocationsCountable());
    std::vector<std::unique_ptr<Texture>> textures;
    for (Color c : {0x80FF0000u, 0xC000FF00u, 0x600000FFu})
        textures.push_back(MakeTexture(4, 4, std::vector<Color>(16, c)));
    const Rect src{0, 0, 4, 4};
    Sprite sprite(*device);
    auto frame = [&] {
        ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteGroupTextureKeepOverlaps));
        device->SetPending(&sprite);
        for (int i = 0; i < 40; ++i) {
            sprite.SetTransform(math::Translation(float((i * 7) % 50), float((i * 11) % 50), 0));
            sprite.Draw(textures[size_t(i % 3)].get(), &src, nullptr, nullptr, 0xB0FFFFFF);
        }
        device->FlushPending();
    };
    frame();
    frame();
    counters.allocations = 0;
    CountAllocations(true);
    frame();
    CountAllocations(false);
    EXPECT_EQ(counters.allocations, 0u);
}

}  // namespace
