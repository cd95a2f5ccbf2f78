#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/headless.h"
#include "platform/gfx/sprite.h"

namespace {

using namespace gfx;

// The transform that puts a source rectangle onto a destination rectangle, as the game's
// sprites build it: scale by destination over source size, then move to the destination.
math::Mat4 Fit(const Rect& src, float l, float t, float r, float b) {
    return math::Scaling((r - l) / float(src.right - src.left), (b - t) / float(src.bottom - src.top), 1) *
           math::Translation(l, t, 0);
}

TEST(SpriteGeometry, SourceRectangleLandsOnTheDestinationPixels) {
    const Rect src{0, 0, 64, 64};
    auto q = BuildSpriteQuad(256, 256, &src, nullptr, nullptr, 0x7FFFFFFF, Fit(src, 100, 50, 228, 114));
    // Corners sit on pixel edges, half a pixel before the centres at whole numbers.
    EXPECT_FLOAT_EQ(q[0].x, 99.5f);
    EXPECT_FLOAT_EQ(q[0].y, 49.5f);
    EXPECT_FLOAT_EQ(q[2].x, 227.5f);
    EXPECT_FLOAT_EQ(q[2].y, 113.5f);
    EXPECT_FLOAT_EQ(q[1].x, 227.5f);
    EXPECT_FLOAT_EQ(q[3].y, 113.5f);
    EXPECT_FLOAT_EQ(q[0].u, 0.0f);
    EXPECT_FLOAT_EQ(q[2].u, 0.25f);
    EXPECT_FLOAT_EQ(q[2].v, 0.25f);
    for (const auto& v : q) {
        EXPECT_EQ(v.color, 0x7FFFFFFFu);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.z, 0.0f);
    }

    const Rect part{16, 32, 48, 40};
    q = BuildSpriteQuad(64, 128, &part, nullptr, nullptr, 0, math::Mat4::Identity());
    EXPECT_FLOAT_EQ(q[2].x, 31.5f) << "an untransformed sprite is its source size";
    EXPECT_FLOAT_EQ(q[2].y, 7.5f);
    EXPECT_FLOAT_EQ(q[0].u, 0.25f);
    EXPECT_FLOAT_EQ(q[0].v, 0.25f);
    EXPECT_FLOAT_EQ(q[2].u, 0.75f);
    EXPECT_FLOAT_EQ(q[2].v, 40.0f / 128.0f);

    math::Vec3 centre{8, 4, 0}, pos{100, 200, 0.5f};
    q = BuildSpriteQuad(64, 128, &part, &centre, &pos, 0, math::Mat4::Identity());
    EXPECT_FLOAT_EQ(q[0].x, 91.5f);
    EXPECT_FLOAT_EQ(q[0].y, 195.5f);
    EXPECT_FLOAT_EQ(q[0].z, 0.5f);
}

TEST(SpriteGeometry, BackwardRectanglesAreMirrored) {
    const Rect src{0, 0, 64, 64};
    struct Case {
        const char* name;
        float l, t, r, b;
    };
    const Case cases[] = {{"right to left", 228, 50, 100, 114}, {"bottom to top", 100, 114, 228, 50}};
    for (const Case& c : cases) {
        auto q = BuildSpriteQuad(256, 256, &src, nullptr, nullptr, 0, Fit(src, c.l, c.t, c.r, c.b));
        // The texture's left column lands on the given left edge, whichever side that is.
        EXPECT_FLOAT_EQ(q[0].x, c.l - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(q[0].y, c.t - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(q[2].x, c.r - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(q[2].y, c.b - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(q[0].u, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(q[2].u, 0.25f) << c.name;
    }
}

TEST(Sprite, DrawsWithItsOwnStatesAndPutsTheCallersBack) {
    auto h = CreateHeadlessDevice();
    auto tex = h->CreateTexture(256, 256, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    auto other = h->CreateTexture(4, 4, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    h->SetTexture(0, other.get());
    h->SetRenderState(RenderState::ZFunc, CompareFunc::Always);

    Sprite sprite(*h);
    const Rect src{0, 0, 64, 64};
    ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteSortTexture));
    sprite.SetTransform(Fit(src, 10, 10, 74, 74));
    ASSERT_TRUE(sprite.Draw(tex.get(), &src, nullptr, nullptr, 0x80FF0000));
    ASSERT_TRUE(sprite.End());

    ASSERT_EQ(h->Draws().size(), 1u);
    const DrawRecord& r = h->Draws()[0];
    EXPECT_EQ(r.call.type, PrimitiveType::TriangleList);
    EXPECT_EQ(r.call.primitiveCount, 2u);
    EXPECT_EQ(r.state.vertexFormat, kFormatScreenColorTex);
    EXPECT_EQ(r.state.textures[0], tex.get());
    auto rs = [&](RenderState s) { return r.state.render[uint32_t(s)]; };
    EXPECT_EQ(rs(RenderState::CullMode), uint32_t(Cull::None));
    EXPECT_EQ(rs(RenderState::Lighting), 0u);
    EXPECT_EQ(rs(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(rs(RenderState::SrcBlend), uint32_t(Blend::SrcAlpha));
    EXPECT_EQ(rs(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
    EXPECT_EQ(rs(RenderState::ZFunc), uint32_t(CompareFunc::Always)) << "depth is the caller's";
    EXPECT_EQ(r.state.samplers[0][uint32_t(SamplerState::MagFilter)], uint32_t(Filter::Linear));
    EXPECT_EQ(r.state.samplers[0][uint32_t(SamplerState::AddressU)], uint32_t(Address::Clamp));
    EXPECT_EQ(r.state.stages[0][uint32_t(TextureStageState::AlphaOp)], uint32_t(TextureOp::Modulate));
    auto v = r.VerticesAs<VertexScreenColorTex>();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[2].x, 73.5f);
    EXPECT_EQ(v[5].color, 0x80FF0000u);

    EXPECT_EQ(h->GetTexture(0), other.get());
    EXPECT_EQ(h->GetRenderState(RenderState::CullMode), uint32_t(Cull::CCW));
    EXPECT_EQ(h->GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(h->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(h->GetSamplerState(0, SamplerState::MagFilter), uint32_t(Filter::Point));
}

TEST(Sprite, BatchesGroupByTextureWhenAsked) {
    auto h = CreateHeadlessDevice();
    auto a = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    auto b = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    Sprite sprite(*h);
    for (uint32_t flags : {0u, uint32_t(kSpriteSortTexture)}) {
        sprite.Begin(flags);
        for (const Texture* t : {a.get(), b.get(), a.get()}) sprite.Draw(t, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        sprite.End();
    }
    ASSERT_EQ(h->Draws().size(), 5u);
    EXPECT_EQ(h->Draws()[0].state.render[uint32_t(RenderState::AlphaBlendEnable)], 0u);
    EXPECT_EQ(h->Draws()[2].state.textures[0], a.get()) << "unsorted: in drawing order";
    EXPECT_EQ(h->Draws()[3].state.textures[0], a.get());
    EXPECT_EQ(h->Draws()[3].call.primitiveCount, 4u) << "sorted: both sprites of a in one draw";
    EXPECT_EQ(h->Draws()[4].state.textures[0], b.get());

    // The sprite's buffer lives in the default pool: it must go before a reset.
    h->LoseDevice();
    h->AllowReset();
    EXPECT_EQ(h->Reset(h->Params()), Result::InvalidCall);
}

// A sprite of texture `t` drawn over the pixels x0..x1 of row band 0..10.
struct Placed {
    const Texture* t;
    float x0, x1;
};

TEST(Sprite, KeepingOverlapsGroupsByTextureOnlyPastSpritesItDoesNotCover) {
    auto h = CreateHeadlessDevice();
    auto a = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    auto b = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    const Texture *A = a.get(), *B = b.get();
    struct Case {
        std::vector<Placed> sprites;
        std::vector<std::pair<const Texture*, uint32_t>> draws;  // texture and sprites per draw
    } cases[] = {
        {{{A, 0, 10}, {B, 20, 30}, {A, 40, 50}}, {{A, 2}, {B, 1}}},
        // The second a covers the b: it stays after it.
        {{{A, 0, 10}, {B, 20, 30}, {A, 25, 50}}, {{A, 1}, {B, 1}, {A, 1}}},
        // Touching edges share no pixel.
        {{{A, 0, 10}, {B, 10, 20}, {A, 20, 30}}, {{A, 2}, {B, 1}}},
        // It may pass a b it misses, but not the next b it covers.
        {{{A, 0, 10}, {B, 20, 30}, {B, 40, 50}, {A, 45, 60}}, {{A, 1}, {B, 2}, {A, 1}}},
        {{{A, 0, 10}, {B, 40, 50}, {A, 20, 30}, {B, 45, 60}, {A, 70, 80}}, {{A, 3}, {B, 2}}},
        // Between two b's it covers neither of: it joins the first a though the b's bounds
        // together reach over it.
        {{{A, 0, 10}, {B, 20, 30}, {B, 60, 70}, {A, 40, 50}}, {{A, 2}, {B, 2}}},
        // The third a must follow the b it covers; the fourth covers nothing and joins the
        // first a, not the third's, so that the last b, over it, can still join the first b.
        {{{A, 0, 10}, {B, 5, 15}, {A, 12, 20}, {A, 30, 40}, {B, 35, 45}}, {{A, 2}, {B, 2}, {A, 1}}},
    };
    const Rect src{0, 0, 8, 8};
    for (const Case& c : cases) {
        h->Present();
        Sprite sprite(*h);
        ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteGroupTextureKeepOverlaps));
        for (const Placed& p : c.sprites) {
            sprite.SetTransform(Fit(src, p.x0, 0, p.x1, 10));
            sprite.Draw(p.t, &src, nullptr, nullptr, 0xFFFFFFFF);
        }
        sprite.End();
        std::vector<std::pair<const Texture*, uint32_t>> draws;
        for (const DrawRecord& r : h->Draws()) draws.push_back({r.state.textures[0], r.call.primitiveCount / 2});
        EXPECT_EQ(draws, c.draws);
    }
}

// A sprite that a later one paints over whole is left out where it would keep that one from its
// texture's group; only a sprite that paints every pixel it covers, along the screen's axes, hides
// another: drawn without blending, or of a texture without alpha at full opacity, and through a
// depth test that lets all of it through.
TEST(Sprite, ASpriteThatALaterOpaqueOneCoversWholeIsLeftOut) {
    auto h = CreateHeadlessDevice();
    auto x1 = h->CreateTexture(8, 8, 1, kUsageNone, Format::X8R8G8B8, Pool::Managed);
    auto x2 = h->CreateTexture(8, 8, 1, kUsageNone, Format::X8R8G8B8, Pool::Managed);
    auto a1 = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    const Texture *X = x1.get(), *Y = x2.get(), *A = a1.get();
    struct Over {
        const Texture* t;
        float x0, x1;
        Color colour = 0xFFFFFFFF;
        float turn = 0;  // radians about the sprite's middle
        float z = 0;
    };
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<Over> sprites;
        std::vector<std::pair<const Texture*, uint32_t>> draws;
        bool depthTest = false;
        CompareFunc depthFunc = CompareFunc::LessEqual;
    };
    constexpr uint32_t kBlend = kSpriteAlphaBlend | kSpriteGroupTextureKeepOverlaps;
    const std::vector<std::pair<const Texture*, uint32_t>> hidden{{X, 2}}, kept{{X, 1}, {Y, 1}, {X, 1}};
    const Case cases[] = {
        {"opaque", kBlend, {{X, 0, 10}, {Y, 3, 7}, {X, 2, 8}}, hidden},
        {"covered in part", kBlend, {{X, 0, 10}, {Y, 3, 7}, {X, 5, 12}}, kept},
        {"a little transparent", kBlend, {{X, 0, 10}, {Y, 3, 7}, {X, 2, 8, 0xFEFFFFFF}}, kept},
        {"a texture with alpha", kBlend, {{A, 0, 10}, {Y, 3, 7}, {A, 2, 8}}, {{A, 1}, {Y, 1}, {A, 1}}},
        {"no blending", kSpriteGroupTextureKeepOverlaps, {{A, 0, 10, 0x80FFFFFF}, {Y, 3, 7, 0x80FFFFFF}, {A, 2, 8, 0x80FFFFFF}},
         {{A, 2}}},
        // Its bounds hold the other, its corners turned away do not.
        {"turned", kBlend, {{X, 0, 10}, {Y, 1.5f, 8.5f}, {X, 1, 9, 0xFFFFFFFF, 0.7f}}, kept},
        // A test that passes as much at one depth as before lets the later one over the first.
        {"one depth", kBlend, {{X, 0, 10}, {Y, 3, 7}, {X, 2, 8}}, hidden, true},
        {"one depth, passed only nearer", kBlend, {{X, 0, 10}, {Y, 3, 7}, {X, 2, 8}}, kept, true, CompareFunc::Less},
        {"nearer", kBlend, {{X, 0, 10}, {Y, 3, 7, 0xFFFFFFFF, 0, 0.2f}, {X, 2, 8, 0xFFFFFFFF, 0, 0.5f}}, kept, true},
        {"any depth passes", kBlend, {{X, 0, 10}, {Y, 3, 7, 0xFFFFFFFF, 0, 0.2f}, {X, 2, 8, 0xFFFFFFFF, 0, 0.5f}}, hidden,
         true, CompareFunc::Always},
    };
    const Rect src{0, 0, 8, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->Present();
        h->SetRenderState(RenderState::ZEnable, c.depthTest);
        h->SetRenderState(RenderState::ZFunc, c.depthFunc);
        Sprite sprite(*h);
        ASSERT_TRUE(sprite.Begin(c.flags));
        for (const Over& p : c.sprites) {
            // A square from x0 to x1 around the row 5, turned about its middle.
            const float size = p.x1 - p.x0;
            const math::Vec2 scaling{size / 8, size / 8}, centre{size / 2, size / 2}, translation{p.x0, 5 - size / 2};
            sprite.SetTransform(math::Transformation2D(nullptr, 0, &scaling, &centre, p.turn, &translation));
            const math::Vec3 depth{0, 0, p.z};
            sprite.Draw(p.t, &src, nullptr, &depth, p.colour);
        }
        sprite.End();
        std::vector<std::pair<const Texture*, uint32_t>> draws;
        for (const DrawRecord& r : h->Draws()) draws.push_back({r.state.textures[0], r.call.primitiveCount / 2});
        EXPECT_EQ(draws, c.draws);
    }
}

TEST(Sprite, APendingBatchIsDrawnBeforeTheDeviceChangesUnderIt) {
    auto h = CreateHeadlessDevice();
    auto a = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    const Rect src{0, 0, 8, 8};
    Sprite sprite(*h);
    auto queue = [&](float x) {
        if (h->Pending() != &sprite) {
            ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend | kSpriteGroupTextureKeepOverlaps));
            h->SetPending(&sprite);
        }
        sprite.SetTransform(Fit(src, x, 0, x + 8, 8));
        sprite.Draw(a.get(), &src, nullptr, nullptr, 0xFFFFFFFF);
    };
    queue(0);
    queue(10);
    h->SetRenderState(RenderState::ZFunc, CompareFunc::LessEqual);  // its value already: nothing changes
    EXPECT_EQ(h->Pending(), &sprite);
    h->SetRenderState(RenderState::ZFunc, CompareFunc::Always);
    EXPECT_EQ(h->Pending(), nullptr) << "a change of state draws the batch first";
    queue(20);
    auto buffer = h->CreateVertexBuffer(64, kUsageNone, Pool::Managed);
    buffer->Lock(0, 0, 0);
    buffer->Unlock();
    queue(30);
    h->EndScene();
    h->BeginScene();
    queue(40);
    ASSERT_EQ(h->Draws().size(), 4u) << "reading the records draws what is queued";
    const uint32_t expected[][2] = {{2, uint32_t(CompareFunc::LessEqual)}, {1, uint32_t(CompareFunc::Always)},
                                    {1, uint32_t(CompareFunc::Always)}, {1, uint32_t(CompareFunc::Always)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(h->Draws()[i].call.primitiveCount, 2 * expected[i][0]);
        EXPECT_EQ(h->Draws()[i].state.render[uint32_t(RenderState::ZFunc)], expected[i][1]);
    }
    // The caller's states are back after each batch.
    EXPECT_EQ(h->GetRenderState(RenderState::CullMode), uint32_t(Cull::CCW));
    queue(50);
    auto doomed = h->CreateTexture(8, 8, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    doomed.reset();
    EXPECT_EQ(h->Draws().size(), 5u) << "a resource going draws the batch first";
}

}  // namespace
