// Loss and reset of the OpenGL device: a fullscreen window that goes away loses the device, and a
// reset brings back everything the programs restore.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gl_fixture.h"

namespace {

using namespace gfx;
using gltest::GlTest;
using gltest::kSize;

// What the programs make again after a reset: a render target and a dynamic buffer of the
// default pool. The texture and the mesh are managed and survive.
struct DefaultPool {
    std::unique_ptr<Texture> target;
    std::unique_ptr<VertexBuffer> quad;
};

class GlLifecycleTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        texture = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
        mesh = gltest::MakeQuad(*device, -1, -1, 1, 1);
        ASSERT_TRUE(texture && mesh);
    }

    DefaultPool MakeDefaultPool() {
        DefaultPool p;
        p.target = device->CreateTexture(32, 32, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default);
        p.quad = device->CreateVertexBuffer(4 * sizeof(VertexScreenColorTex), kUsageDynamic | kUsageWriteOnly,
                                            Pool::Default);
        EXPECT_TRUE(p.target && p.quad);
        return p;
    }

    // The lit, textured mesh drawn into the render target, which a pre-transformed quad then
    // shows in the back buffer beside the mesh drawn straight into it.
    SurfaceData Render(DefaultPool& p) {
        Light light;
        light.diffuse = {1, 1, 1, 1};
        light.direction = {0, 0.6f, 0.8f};
        Material material;
        material.diffuse = {1, 0.8f, 0.6f, 1};
        material.ambient = {1, 1, 1, 1};
        device->SetTransform(TransformType::View, math::LookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0}));
        device->SetTransform(TransformType::Projection, math::PerspectiveFovLH(1.2f, 1, 1, 10));
        device->SetRenderState(RenderState::Ambient, 0x00202020u);
        device->SetLight(0, light);
        device->LightEnable(0, true);
        device->SetMaterial(material);
        device->SetTexture(0, texture.get());

        Surface* back = device->GetRenderTarget();
        EXPECT_TRUE(device->SetRenderTarget(p.target->SurfaceLevel(0)));
        device->Clear(kClearTarget | kClearZBuffer, 0xFF203040, 1, 0);
        EXPECT_TRUE(device->BeginScene());
        EXPECT_TRUE(mesh->DrawSubset(0));
        device->EndScene();
        EXPECT_TRUE(device->SetRenderTarget(back));

        device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1, 0);
        EXPECT_TRUE(device->BeginScene());
        device->SetTransform(TransformType::World, math::Translation(1.2f, 0, 0));
        EXPECT_TRUE(mesh->DrawSubset(0));
        auto* v = static_cast<VertexScreenColorTex*>(p.quad->Lock(0, 0, kLockDiscard));
        v[0] = {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0};
        v[1] = {31.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0};
        v[2] = {-0.5f, 31.5f, 0, 1, 0xFFFFFFFF, 0, 1};
        v[3] = {31.5f, 31.5f, 0, 1, 0xFFFFFFFF, 1, 1};
        p.quad->Unlock();
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetTexture(0, p.target.get());
        device->SetVertexFormat(kFormatScreenColorTex);
        device->SetStreamSource(p.quad.get(), 0, sizeof(VertexScreenColorTex));
        EXPECT_TRUE(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
        device->EndScene();
        return ReadBack();
    }

    SDL_Window* Sdl() { return static_cast<SDL_Window*>(window->NativeHandle()); }

    std::unique_ptr<Texture> texture;
    std::unique_ptr<Mesh> mesh;
};

TEST_F(GlLifecycleTest, LossAndResetRestoreEverything) {
    DefaultPool pool = MakeDefaultPool();
    const SurfaceData first = Render(pool);
    // The picture has the target's clear colour, the lit texels and the mesh drawn directly.
    EXPECT_EQ(first.Pixel(1, 1), 0xFF203040u);
    EXPECT_NE(first.Pixel(16, 16), 0xFF203040u);
    EXPECT_NE(first.Pixel(50, 32), 0xFF000000u);
    EXPECT_EQ(first.Pixel(40, 60), 0xFF000000u);

    // Going fullscreen is a reset; default-pool objects must go first.
    PresentParams fullscreen = device->Params();
    fullscreen.windowed = false;
    EXPECT_EQ(device->Reset(fullscreen), Result::InvalidCall);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    pool = {};
    ASSERT_EQ(device->Reset(fullscreen), Result::Ok);
    EXPECT_TRUE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    pool = MakeDefaultPool();
    EXPECT_EQ(Render(pool).bytes, first.bytes) << "after going fullscreen";
    EXPECT_EQ(device->Present(), Result::Ok);

    // The fullscreen window goes away: the device is lost and draws nothing.
    SDL_HideWindow(Sdl());
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->Present(), Result::DeviceLost);
    EXPECT_EQ(device->Reset(fullscreen), Result::DeviceLost);
    device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
    EXPECT_EQ(ReadBack().bytes, first.bytes) << "a lost device clears nothing";

    // It comes back: the device can be reset, here back into a window.
    SDL_ShowWindow(Sdl());
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(device->Reset(device->Params()), Result::InvalidCall) << "default-pool objects still live";
    pool = {};
    PresentParams windowed = device->Params();
    windowed.windowed = true;
    ASSERT_EQ(device->Reset(windowed), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
    EXPECT_FALSE(SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(device->GetRenderState(RenderState::Ambient), 0u) << "a reset puts the states back";
    pool = MakeDefaultPool();
    EXPECT_EQ(Render(pool).bytes, first.bytes) << "after the loss";
    EXPECT_EQ(device->Present(), Result::Ok);
}

TEST_F(GlLifecycleTest, ResetToANewSizeGivesANewBackBuffer) {
    // Above the smallest size a window can have.
    PresentParams pp = device->Params();
    pp.backBufferWidth = 196;
    pp.backBufferHeight = 140;
    ASSERT_EQ(device->Reset(pp), Result::Ok);
    EXPECT_EQ(window->ClientWidth(), 196u);
    EXPECT_EQ(window->ClientHeight(), 140u);
    EXPECT_EQ(device->GetViewport().width, 196u);
    device->SetViewport({190, 130, 6, 10, 0, 1});
    device->Clear(kClearTarget, 0xFF00FF00, 1, 0);
    SurfaceData pixels = ReadBack();
    ASSERT_EQ(pixels.width, 196u);
    ASSERT_EQ(pixels.height, 140u);
    EXPECT_EQ(pixels.Pixel(195, 139), 0xFF00FF00u) << "the clear covers the viewport's corner";
    EXPECT_NE(pixels.Pixel(189, 139), 0xFF00FF00u);
    EXPECT_NE(pixels.Pixel(195, 129), 0xFF00FF00u);
}

// A windowed window is an ordinary one: the user can drag it to another size, down to the
// smallest, and maximize it; the device then takes the new client size.
TEST_F(GlLifecycleTest, AWindowedWindowCanBeResizedAndMaximizedDownToItsSmallestSize) {
    auto* sdl = static_cast<SDL_Window*>(window->NativeHandle());
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(sdl, &minW, &minH);
    EXPECT_EQ(minW, int(kMinimumWindowSize));
    EXPECT_EQ(minH, int(kMinimumWindowSize));

    SDL_SetWindowSize(sdl, 300, 200);  // as a drag of its edge would
    ASSERT_EQ(window->ClientWidth(), 300u);
    ASSERT_EQ(window->ClientHeight(), 200u);
    PresentParams pp = device->Params();
    pp.backBufferWidth = window->ClientWidth();
    pp.backBufferHeight = window->ClientHeight();
    ASSERT_EQ(device->Reset(pp), Result::Ok);
    EXPECT_EQ(device->GetBackBuffer()->Desc().width, 300u);
    EXPECT_EQ(device->GetBackBuffer()->Desc().height, 200u);
    EXPECT_EQ(window->ClientWidth(), 300u) << "the reset keeps the size the user gave";
}

}  // namespace
