// What the OpenGL device draws, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gl_fixture.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/sprite.h"

// Mesa's software renderer and the LLVM it compiles shaders with keep allocations of their own
// until the process ends, from code without frame pointers, so no suppression can name them:
// the leak check is off for this program (the device's own objects are covered by the headless
// tests, which share them).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace gfx;
using gltest::ColorNear;
using gltest::GlTest;
using gltest::kSize;
using gltest::ToColor;

// The perspective cameras below use a field of view of kPi / 2, whose half-angle has tangent 1, so
// a point at view depth 5 lands at x / 5 in clip space. The hand-worked pixel positions rest on
// that.
constexpr float kPi = 3.14159265f;

// Where a world point lands in pixels (centres on whole numbers, y down).
math::Vec2 ToScreen(const math::Vec3& p, const math::Mat4& wvp) {
    // x and y run from -1 to 1 across the target here, so 0 maps to 32 of the 64 pixels. Screen y
    // grows downwards, hence 1 - c.y: a point at c.y = 0.3 lands at 22.4, above the middle.
    math::Vec3 c = math::TransformCoord(p, wvp);
    return {(c.x + 1) * 0.5f * kSize, (1 - c.y) * 0.5f * kSize};
}

// Asks for any backend and checks that OpenGL is what comes back, then walks the path an
// application takes: adapter, display modes, format check, window, device. The ASSERT lines guard
// results that later lines use, so a failure stops there instead of going on with a null object or
// an absent adapter.
TEST(GlDriver, AutoPicksOpenGlAndListsTheDisplay) {
    std::string error;
    auto driver = CreateDriver(Backend::Auto, &error);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->Kind(), Backend::OpenGL) << error;
    ASSERT_GE(driver->AdapterCount(), 1u);
    AdapterInfo info;
    ASSERT_TRUE(driver->GetAdapter(0, info));
    EXPECT_GT(info.desktop.width, 0u);
    for (const DisplayMode& m : driver->DisplayModes(0, info.desktop.format)) {
        EXPECT_GT(m.width, 0u);
        EXPECT_EQ(m.format, info.desktop.format);
    }
    EXPECT_TRUE(driver->CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, kUsageRenderTarget,
                                          ResourceKind::Texture, Format::R32F));
    auto window = driver->CreateWindow({"sized", 100, 80});
    ASSERT_TRUE(window);
    PresentParams pp;
    // Deliberately different from the window's 100x80, so the width of 120 expected below can only
    // come from the device's creation.
    pp.backBufferWidth = 120;
    pp.backBufferHeight = 90;
    auto device = driver->CreateDevice(0, DeviceType::Hal, *window, pp, &error);
    ASSERT_TRUE(device) << error;
    EXPECT_TRUE(device->Renders());
    EXPECT_EQ(window->ClientWidth(), 120u) << "a windowed device sizes the window to its back buffer";
    EXPECT_EQ(device->GetBackBuffer()->Desc().width, 120u);
}

// A textured square lit by one directional light, seen through a left-handed camera: each
// quarter of its 2x2 texture lands where the matrices put it, in the colour the light, the
// material and the global ambient give.
TEST_F(GlTest, LitTexturedMeshLandsWhereTheMatricesSay) {
    auto quad = gltest::MakeQuad(*device, -2, 0, 0, 2);
    const Color red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;
    auto texture = MakeTexture(2, 2, {red, green, blue, white});
    ASSERT_TRUE(texture);

    math::Mat4 view = math::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    math::Mat4 proj = math::PerspectiveFovLH(kPi / 2, 1, 1, 100);
    // Moves the square to x -1.5..0.5 and y -0.5..1.5. Five units from the camera that becomes
    // clip -0.3..0.1 and -0.1..0.3, so it covers about 22.4 to 35.2 pixels both ways. Being off
    // centre, it would show a swapped axis or sign.
    math::Mat4 world = math::Translation(0.5f, -0.5f, 0);
    Light light;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {0.5f, 0.5f, 0.5f, 1};
    light.direction = {0.8f, 0, 0.6f};  // N.L = 0.6 for the square's normal (0, 0, -1)
    Material material;
    // The three channels differ so that a mix-up between them changes the result; blue is the one
    // that goes past 1 once ambient is added to the full light.
    material.diffuse = {0.8f, 0.6f, 1.0f, 1};
    material.ambient = {0.5f, 0.5f, 0.5f, 1};
    material.specular = {1, 1, 1, 1};
    // With an exponent of 1 the highlight falls off slowly, which lets the expected value below
    // use one constant for the whole square.
    material.power = 1;

    struct Case {
        const char* name;
        bool specular;
        math::Vec3 lightDir;
    };
    const Case cases[] = {
        {"diffuse", false, {0.8f, 0, 0.6f}},
        // Light along the view axis: N.H is about 1 over the whole small square.
        {"specular", true, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the direction set above; the light has to be passed to SetLight again
        // afterwards for the device to see it.
        light.direction = c.lightDir;
        device->SetTransform(TransformType::World, world);
        device->SetTransform(TransformType::View, view);
        device->SetTransform(TransformType::Projection, proj);
        device->SetRenderState(RenderState::Ambient, 0x00202020u);
        device->SetRenderState(RenderState::SpecularEnable, c.specular);
        device->SetLight(0, light);
        device->LightEnable(0, true);
        device->SetMaterial(material);
        device->SetTexture(0, texture.get());
        device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(device->BeginScene());
        ASSERT_TRUE(quad->DrawSubset(0));
        device->EndScene();
        SurfaceData pixels = ReadBack();

        float nl = c.lightDir.z;  // N.L with the normal (0, 0, -1) and L = -direction
        // Material ambient 0.5 times the global ambient, whose channels are each 0x20 = 32: about
        // 0.063.
        float ambient = 0.5f * 32 / 255.0f;
        // Light specular 0.5 times material specular 1, with N.H taken as 1.
        float spec = c.specular ? 0.5f : 0.0f;
        // Expected colour of one texel. Diffuse and ambient are summed and clamped to 1 before the
        // texture multiplies them, and specular is added after it, so it shows even where the
        // texel is black. In the diffuse case red gives 0.063 + 0.8 * 0.6 = 0.543, or 138 of 255;
        // in the specular case its green channel is 0 + 0.5, or 128.
        auto lit = [&](Color tex) {
            float t[3] = {((tex >> 16) & 0xFF) / 255.0f, ((tex >> 8) & 0xFF) / 255.0f, (tex & 0xFF) / 255.0f};
            float d[3] = {std::min(1.0f, ambient + 0.8f * nl), std::min(1.0f, ambient + 0.6f * nl),
                          std::min(1.0f, ambient + 1.0f * nl)};
            return ToColor(d[0] * t[0] + spec, d[1] * t[1] + spec, d[2] * t[2] + spec);
        };
        // Vectors are rows here, so the matrices apply from left to right: world, then view, then
        // projection.
        math::Mat4 wvp = world * view * proj;
        math::Vec2 tl = ToScreen({-2, 2, 0}, wvp), br = ToScreen({0, 0, 0}, wvp);
        // Reads the pixel at a fraction of the square's width and height. The texture's quarters
        // meet at about 28.8, and fractions 0.25 and 0.75 give pixels 26 and 32, each well inside
        // its own texel.
        auto at = [&](float fx, float fy) {
            return pixels.Pixel(uint32_t(std::lround(tl.x + fx * (br.x - tl.x))),
                                uint32_t(std::lround(tl.y + fy * (br.y - tl.y))));
        };
        EXPECT_TRUE(ColorNear(at(0.25f, 0.25f), lit(red))) << "top left";
        EXPECT_TRUE(ColorNear(at(0.75f, 0.25f), lit(green))) << "top right";
        EXPECT_TRUE(ColorNear(at(0.25f, 0.75f), lit(blue))) << "bottom left";
        EXPECT_TRUE(ColorNear(at(0.75f, 0.75f), lit(white))) << "bottom right";
        // These three probes sit just outside the edges: the casts cut 22.4 to 22 and 35.2 to 35,
        // so they read columns 20 and 37 and row 37. The second coordinate stays within the
        // square's extent, so a square drawn too large would be caught.
        EXPECT_EQ(pixels.Pixel(uint32_t(tl.x) - 2, uint32_t(tl.y) + 4), 0xFF000000u) << "left of the square";
        EXPECT_EQ(pixels.Pixel(uint32_t(br.x) + 2, uint32_t(br.y) - 4), 0xFF000000u) << "right of the square";
        EXPECT_EQ(pixels.Pixel(uint32_t(tl.x) + 4, uint32_t(br.y) + 2), 0xFF000000u) << "below the square";
    }
}

// Cull modes name the winding seen on the screen; the default culls counter-clockwise faces.
TEST_F(GlTest, CullModeFollowsTheScreenWinding) {
    auto clockwise = gltest::MakeQuad(*device, -1, -1, 1, 1);
    auto counter = gltest::MakeQuad(*device, -1, -1, 1, 1);
    auto i = counter->LockIndices();
    // Swapping the last two corners turns {0, 1, 2, 0, 2, 3} into {0, 2, 1, 0, 3, 2}, which
    // reverses the winding and leaves the positions alone. Both triangles need it, because the
    // pixel probed below lies on their shared diagonal.
    std::swap(i[1], i[2]);
    std::swap(i[4], i[5]);
    counter->UnlockIndices();
    struct Case {
        Cull cull;
        bool clockwiseDrawn, counterDrawn;
    };
    const Case cases[] = {{Cull::CCW, true, false}, {Cull::CW, false, true}, {Cull::None, true, true}};
    // Without lighting or a texture the mesh comes out plain white, which is what the test for a
    // drawn pixel compares with.
    device->SetRenderState(RenderState::Lighting, false);
    device->SetTransform(TransformType::View, math::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(TransformType::Projection, math::PerspectiveFovLH(kPi / 2, 1, 1, 100));
    for (const Case& c : cases) {
        device->SetRenderState(RenderState::CullMode, c.cull);
        for (auto* mesh : {clockwise.get(), counter.get()}) {
            // Cleared for each mesh, not just each mode; otherwise white left by the first mesh
            // would count as the second one being drawn.
            device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
            mesh->DrawSubset(0);
            bool drawn = ReadBack().Pixel(kSize / 2, kSize / 2) == 0xFFFFFFFF;
            EXPECT_EQ(drawn, mesh == clockwise.get() ? c.clockwiseDrawn : c.counterDrawn)
                << "cull " << int(c.cull) << (mesh == clockwise.get() ? " clockwise" : " counter-clockwise");
        }
    }
}

// Pre-transformed quads whose corners lie half a pixel before the pixel centres cover exactly
// the pixels they name and show a point-sampled texture texel for texel, into the back buffer
// and into a render-target texture alike (row 0 at the top in both).
TEST_F(GlTest, PretransformedQuadsAreExactToThePixel) {
    std::vector<Color> texels(16);
    // Gives each texel its own colour, none of them the black of the clear, so a shift by even one
    // texel shows. Texel 5, for example, is (80, 175, 255).
    for (uint32_t k = 0; k < 16; ++k) texels[k] = MakeArgb(255, 16 * k, 255 - 16 * k, k & 1 ? 255 : 0);
    auto texture = MakeTexture(4, 4, texels);
    auto target = device->CreateTexture(kSize, kSize, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default);
    ASSERT_TRUE(texture && target);
    auto vb = device->CreateVertexBuffer(4 * sizeof(VertexScreenColorTex), kUsageDynamic | kUsageWriteOnly,
                                         Pool::Default);
    ASSERT_TRUE(vb);

    struct Case {
        const char* name;
        bool renderTarget;
        Viewport viewport;
    };
    const Case cases[] = {
        {"back buffer", false, {0, 0, kSize, kSize, 0, 1}},
        {"back buffer, offset viewport", false, {5, 3, 40, 50, 0, 1}},
        {"render target", true, {0, 0, kSize, kSize, 0, 1}},
    };
    // Both ranges lie inside the offset viewport, which spans columns 5..44 and rows 3..52. The
    // same pixels are expected in all three cases, so the vertex positions must count from the
    // target's corner and not from the viewport's.
    const int x0 = 10, y0 = 7;  // the quad covers pixels 10..13 and 7..10
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface* surface = c.renderTarget ? target->SurfaceLevel(0) : device->GetBackBuffer();
        ASSERT_TRUE(device->SetRenderTarget(surface));
        device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
        // Comes after the clear because a clear reaches only as far as the current viewport.
        device->SetViewport(c.viewport);
        auto* v = static_cast<VertexScreenColorTex*>(vb->Lock(0, 0, kLockDiscard));
        // The quad runs from 9.5 to 13.5 across and 6.5 to 10.5 down. Pixel 10 has its centre at
        // 10, an eighth of the way along, which is u = 0.125 and the exact middle of the first of
        // four texels.
        const float l = x0 - 0.5f, t = y0 - 0.5f, r = l + 4, b = t + 4;
        // Corners go top left, top right, bottom left, bottom right, the order a two-triangle
        // strip needs. White vertex colour leaves the texels unchanged when multiplied in.
        v[0] = {l, t, 0.5f, 1, 0xFFFFFFFF, 0, 0};
        v[1] = {r, t, 0.5f, 1, 0xFFFFFFFF, 1, 0};
        v[2] = {l, b, 0.5f, 1, 0xFFFFFFFF, 0, 1};
        v[3] = {r, b, 0.5f, 1, 0xFFFFFFFF, 1, 1};
        vb->Unlock();
        device->SetRenderState(RenderState::Lighting, false);
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetTexture(0, texture.get());
        device->SetVertexFormat(kFormatScreenColorTex);
        device->SetStreamSource(vb.get(), 0, sizeof(VertexScreenColorTex));
        ASSERT_TRUE(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
        SurfaceData pixels = ReadBack(surface);
        // Takes in a border one pixel wide around the quad, so spilling over an edge fails just as
        // a missing pixel does.
        for (int y = y0 - 1; y <= y0 + 4; ++y)
            for (int x = x0 - 1; x <= x0 + 4; ++x) {
                bool inside = x >= x0 && x < x0 + 4 && y >= y0 && y < y0 + 4;
                // Row-major lookup: pixel (11, 8) is one right and one down from the corner, so it
                // must show texel 1 * 4 + 1 = 5.
                Color want = inside ? texels[(y - y0) * 4 + (x - x0)] : 0xFF000000;
                EXPECT_EQ(pixels.Pixel(x, y), want) << "pixel " << x << "," << y;
            }
    }
}

// The sprite draws a 64-texel source rectangle into a 32-pixel square with the colour's alpha
// blended over what is there; a destination given right to left shows it mirrored.
TEST_F(GlTest, SpriteDrawsItsSourceRectangleWithAlpha) {
    std::vector<Color> texels(128 * 128, 0xFF0000FF);
    // Only the source rectangle holds red and green. The rest of the texture stays blue, so
    // sampling beyond the rectangle would show up as a wrong colour.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) texels[y * 128 + x] = x < 32 ? 0xFFFF0000 : 0xFF00FF00;
    auto texture = MakeTexture(128, 128, texels);
    ASSERT_TRUE(texture);
    const Rect source{0, 0, 64, 64};
    struct Case {
        const char* name;
        // The sprite spans left to left + 64 * scaleX. That is 10 to 42 for the first case and 42
        // back to 10 for the second, so both cover the same pixels with the halves exchanged.
        float scaleX, left;
        Color leftColor, rightColor;
    };
    // Half of the red or green texel over the grey background.
    const Color halfRed = ToColor(0.5f + 0.25f, 0.25f, 0.25f), halfGreen = ToColor(0.25f, 0.5f + 0.25f, 0.25f);
    const Case cases[] = {{"left to right", 0.5f, 10, halfRed, halfGreen},
                          {"right to left", -0.5f, 42, halfGreen, halfRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite(*device);
        device->Clear(kClearTarget | kClearZBuffer, ToColor(0.5f, 0.5f, 0.5f), 1, 0);
        ASSERT_TRUE(sprite.Begin(kSpriteAlphaBlend));
        // Scaling has to come first in the product: the far edge goes 64 to 32 and then to 42. The
        // other way round, the offset of 10 would be halved as well.
        sprite.SetTransform(math::Scaling(c.scaleX, 0.5f, 1) * math::Translation(c.left, 20, 0));
        // The colour's alpha 0x80 is 128 / 255, slightly over a half, so the results differ a
        // little from the exact halves expected; ColorNear's tolerance absorbs that.
        ASSERT_TRUE(sprite.Draw(texture.get(), &source, nullptr, nullptr, 0x80FFFFFF));
        ASSERT_TRUE(sprite.End());
        SurfaceData pixels = ReadBack();
        const Color grey = ToColor(0.5f, 0.5f, 0.5f);
        // First, a middle and the last row of the square, which covers rows 20..51. The columns
        // likewise test both ends of each half, 10..25 and 26..41, and the first pixel outside on
        // either side.
        for (uint32_t y : {20u, 35u, 51u}) {
            EXPECT_TRUE(ColorNear(pixels.Pixel(10, y), c.leftColor)) << "row " << y;
            EXPECT_TRUE(ColorNear(pixels.Pixel(25, y), c.leftColor)) << "row " << y;
            EXPECT_TRUE(ColorNear(pixels.Pixel(26, y), c.rightColor)) << "row " << y;
            EXPECT_TRUE(ColorNear(pixels.Pixel(41, y), c.rightColor)) << "row " << y;
            EXPECT_TRUE(ColorNear(pixels.Pixel(9, y), grey)) << "row " << y;
            EXPECT_TRUE(ColorNear(pixels.Pixel(42, y), grey)) << "row " << y;
        }
        EXPECT_TRUE(ColorNear(pixels.Pixel(20, 19), grey));
        EXPECT_TRUE(ColorNear(pixels.Pixel(20, 52), grey));
        // Nothing of the sprite's states stays behind.
        EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
        // The test never sets Lighting itself, so 1 is the value the device had before the sprite
        // began.
        EXPECT_EQ(device->GetRenderState(RenderState::Lighting), 1u);
    }
}

// Point sizes follow size = height * PointSize * sqrt(1 / (A + B d + C d^2)) with d the
// view-space distance, clamped to the minimum and maximum; sprites run their texture from the
// top of the point.
TEST_F(GlTest, PointSpritesHaveDirect3DsSizes) {
    const math::Vec3 at{0.5f, -0.5f, 6};  // pixel centre 32.5, 32.5 under the projection below
    // No view or world transform is set in this test, so the distance from the origin is the
    // view-space distance: sqrt(36.5), about 6.04.
    const float d = math::Length(at);
    struct Case {
        const char* name;
        bool scale;
        float a, b, c;
        // Each size is even because the point's centre falls midway between pixel centres. Size 6
        // then spans 29.5 to 35.5 and covers pixels 30..35, with no edge on a pixel centre.
        float want;  // pixels across, before clamping
        float minSize, maxSize;
        uint32_t expected;
    };
    const Case cases[] = {
        {"fixed size", false, 1, 0, 0, 6, 1, 64, 6},
        {"distance squared", true, 0, 0, 1, 8, 1, 64, 8},
        {"all three factors", true, 1, 0.5f, 0.25f, 12, 1, 64, 12},
        {"clamped to the maximum", true, 0, 0, 1, 20, 1, 4, 4},
        {"clamped to the minimum", true, 0, 0, 1, 2, 10, 64, 10},
    };
    auto texture = MakeTexture(1, 2, {0xFFFF0000, 0xFF00FF00});
    auto vb = device->CreateVertexBuffer(sizeof(VertexPosColor), kUsageDynamic | kUsagePoints, Pool::Default);
    ASSERT_TRUE(texture && vb);
    auto* v = static_cast<VertexPosColor*>(vb->Lock(0, 0, kLockDiscard));
    *v = {at.x, at.y, at.z, 0xFFFFFFFF};
    vb->Unlock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The part of the size formula that depends on distance. With A = B = 0 and C = 1 it is 1
        // / d, about 0.166.
        float factor = std::sqrt(1.0f / (c.a + c.b * d + c.c * d * d));
        // Solves the formula backwards for the PointSize that gives the wanted pixels: 8 / (64 *
        // 0.166) is about 0.755. Unscaled sizes are already in pixels and go in as they are.
        float size = c.scale ? c.want / (kSize * factor) : c.want;
        // One world unit is one pixel with this projection, and depth does not change the size, so
        // any shrinking with distance comes from the point scale factors.
        device->SetTransform(TransformType::Projection, math::OrthoLH(kSize, kSize, 1, 100));
        device->SetRenderState(RenderState::Lighting, false);
        device->SetRenderState(RenderState::PointSpriteEnable, true);
        device->SetRenderState(RenderState::PointScaleEnable, c.scale);
        device->SetRenderStateFloat(RenderState::PointSize, size);
        device->SetRenderStateFloat(RenderState::PointSizeMin, c.minSize);
        device->SetRenderStateFloat(RenderState::PointSizeMax, c.maxSize);
        device->SetRenderStateFloat(RenderState::PointScaleA, c.a);
        device->SetRenderStateFloat(RenderState::PointScaleB, c.b);
        device->SetRenderStateFloat(RenderState::PointScaleC, c.c);
        device->SetTexture(0, texture.get());
        device->SetVertexFormat(kFormatPosColor);
        device->SetStreamSource(vb.get(), 0, sizeof(VertexPosColor));
        device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
        ASSERT_TRUE(device->DrawPrimitive(PrimitiveType::PointList, 0, 1));
        SurfaceData pixels = ReadBack();
        uint32_t across = 0, down = 0, top = kSize, bottom = 0;
        // Counts the lit pixels along row 32 and column 32, both of which pass through the point.
        // The column also records the first and last lit row for the texture check.
        for (uint32_t k = 0; k < kSize; ++k) {
            across += pixels.Pixel(k, 32) != 0xFF000000;
            if (pixels.Pixel(32, k) != 0xFF000000) ++down, top = std::min(top, k), bottom = k;
        }
        EXPECT_EQ(across, c.expected);
        EXPECT_EQ(down, c.expected);
        // If nothing was drawn, top would still be 64 and the read below would fall outside the
        // image; one row alone could not show both texels.
        ASSERT_GT(down, 1u);
        EXPECT_EQ(pixels.Pixel(32, top), 0xFFFF0000u) << "the texture's top row at the top of the point";
        EXPECT_EQ(pixels.Pixel(32, bottom), 0xFF00FF00u);
    }
}

// The shipped shadow effect's RenderShadow pass writes light-space depth into the float target.
TEST_F(GlTest, ShadowPassWritesDepthIntoTheFloatTarget) {
    std::string error;
    auto effect = CreateEffectFromFile(*device, TV_SOURCE_DIR "/tools/make-data/effects/SM256.fxo", &error);
    ASSERT_TRUE(effect) << error;
    auto map = device->CreateTexture(kSize, kSize, 1, kUsageRenderTarget, Format::R32F, Pool::Default, &error);
    auto depth = device->CreateDepthStencilSurface(kSize, kSize, Format::D24S8, &error);
    ASSERT_TRUE(map && depth) << error;
    // At one unit per pixel this square covers columns and rows 16 to 32 of the map, while the far
    // one fills it completely.
    auto nearQuad = gltest::MakeQuad(*device, -16, 0, 0, 16);  // upper left, nearer the light
    auto farQuad = gltest::MakeQuad(*device, -32, -32, 32, 32);

    // Kept so that the device's own surfaces can be bound again before the local map and depth
    // surface are destroyed.
    Surface* oldTarget = device->GetRenderTarget();
    Surface* oldDepth = device->GetDepthStencilSurface();
    ASSERT_TRUE(device->SetRenderTarget(map->SurfaceLevel(0)));
    ASSERT_TRUE(device->SetDepthStencilSurface(depth.get()));
    // White puts 1 in the float target, a value neither square writes, so a pixel left undrawn
    // cannot pass for depth.
    device->Clear(kClearTarget | kClearZBuffer, 0xFFFFFFFF, 1, 0);
    math::Mat4 lightView = math::LookAtLH({0, 0, -50}, {0, 0, 0}, {0, 1, 0});
    // Near 10 and far 110 make the stored depth linear, (z - 10) / 100, which is the formula
    // checked at the end.
    math::Mat4 lightProj = math::OrthoLH(kSize, kSize, 10, 110);
    ASSERT_TRUE(effect->SetTechnique("RenderShadow"));
    ASSERT_TRUE(effect->SetMatrix("camProj", lightProj));
    ASSERT_EQ(effect->Begin(), 1u);
    ASSERT_TRUE(effect->BeginPass(0));
    // One draw: a borrowed mesh, still owned by the test, and how far to move it along z.
    struct Drawn {
        gfx::Mesh* mesh;
        float z;
    };
    // From the light at z = -50 the far square is at depth 70 and the near one at 40, giving 0.6
    // and 0.3. The far one is drawn first, so the near one has to replace it where they overlap.
    for (Drawn q : {Drawn{farQuad.get(), 20}, Drawn{nearQuad.get(), -10}}) {
        effect->SetMatrix("wView", math::Translation(0, 0, q.z) * lightView);
        // The matrix changes while the pass is already open, so it must be committed to reach the
        // draw that follows.
        effect->CommitChanges();
        ASSERT_TRUE(q.mesh->DrawSubset(0));
    }
    effect->EndPass();
    effect->End();
    ASSERT_TRUE(device->SetRenderTarget(oldTarget));
    ASSERT_TRUE(device->SetDepthStencilSurface(oldDepth));

    SurfaceData pixels = ReadBack(map->SurfaceLevel(0));
    ASSERT_EQ(pixels.format, Format::R32F);
    auto depthAt = [](float viewZ) { return (viewZ - 10) / 100; };
    EXPECT_NEAR(pixels.PixelFloat(20, 20), depthAt(40), 1e-5) << "the near square, upper left";
    EXPECT_NEAR(pixels.PixelFloat(30, 30), depthAt(40), 1e-5) << "the near square's lower right";
    EXPECT_NEAR(pixels.PixelFloat(40, 20), depthAt(70), 1e-5) << "the far square beside it";
    EXPECT_NEAR(pixels.PixelFloat(20, 40), depthAt(70), 1e-5) << "the far square below it";
    // Two pixels right of the near square's edge at 32, paired with the probe at (30, 30) to pin
    // that edge down. The next probe does the same for its outer corner, beyond 16.
    EXPECT_NEAR(pixels.PixelFloat(34, 30), depthAt(70), 1e-5);
    EXPECT_NEAR(pixels.PixelFloat(8, 8), depthAt(70), 1e-5);
}

// Separates two stages: parsing splits the text into an effect description and succeeds, and only
// creating the effect on the device compiles the shaders and fails.
TEST_F(GlTest, EffectThatDoesNotCompileFailsWithTheLine) {
    const char* text =
        "@effect 1\n"
        "@param matrix wView\n"
        "@technique RenderScene\n"
        "@pass\n"
        "@vertex\n"
        "void main() { gl_Position = mul(vec4(inPosition, 1.0), wView); }\n"
        "@fragment\n"
        "void main() { outColor = undeclared; }\n";
    EffectDesc desc;
    std::string error;
    ASSERT_TRUE(ParseEffect(text, desc, &error)) << error;
    EXPECT_EQ(device->CreateEffect(desc, &error), nullptr);
    EXPECT_NE(error.find("RenderScene"), std::string::npos) << error;
    EXPECT_NE(error.find("undeclared"), std::string::npos) << error;
    // The bad name is on the eighth line of the whole text but the first line of its own shader,
    // so the message has to count from the start of the effect.
    EXPECT_NE(error.find(":8"), std::string::npos) << "the file line: " << error;
}

}  // namespace
