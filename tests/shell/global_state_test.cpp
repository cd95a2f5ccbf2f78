/*
 * Checks the starting values of the shell's global state and that it lets go of its device
 * resources on request. The release has to happen while the device still exists, so the second
 * test creates the device first and calls ReleaseDeviceResources itself before counting what is
 * left.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/headless.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"

namespace {

TEST(GlobalState, StartsWithTheNormalisedLightAndTheGameConstants) {
    GlobalState s;
    EXPECT_NEAR(s.light.direction.x, -0.4729f, 1e-4);
    EXPECT_NEAR(s.light.direction.y, -0.7881f, 1e-4);
    EXPECT_NEAR(s.light.direction.z, -0.3941f, 1e-4);
    EXPECT_EQ(s.light.ambient, (gfx::ColorValue{0.5f, 0.5f, 0.5f, 0}));
    // Compared bit by bit: the constant is three float steps below the float nearest to pi,
    // 0x40490FDB, which a tolerance would hide.
    uint32_t piBits;
    std::memcpy(&piBits, &s.pi, 4);
    EXPECT_EQ(piBits, 0x40490FD8u);
    EXPECT_EQ(s.shadowProjection, math::OrthoLH(160, 160, 50, 500));
    EXPECT_EQ(s.shadowQuality, 1);
    EXPECT_EQ(s.camera.shakeTimer, 0);
}

TEST(GlobalState, ReleasesItsDeviceResourcesWhileTheDeviceExists) {
    auto device = gfx::CreateHeadlessDevice();
    GlobalState s;
    s.device = device.get();
    s.shadowMap = device->CreateTexture(256, 256, 1, gfx::kUsageRenderTarget, gfx::Format::R32F, gfx::Pool::Default);
    s.shadowDepth = device->CreateDepthStencilSurface(256, 256, gfx::Format::D24S8);
    ASSERT_TRUE(s.shadowMap && s.shadowDepth);
    ASSERT_TRUE(s.font);
    ASSERT_TRUE(s.font->CreateDeviceObjects(*device));
    ASSERT_TRUE(s.font->RestoreDeviceObjects());
    EXPECT_EQ(s.font->GetTextExtent("").height, 48);  // Arial bold at 32 points
    // The shadow map, its depth surface and one resource of the font.
    EXPECT_EQ(device->LiveDefaultPoolResources(), 3u);
    s.ReleaseDeviceResources();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
    EXPECT_FALSE(s.font->GlyphTexture());
    EXPECT_EQ(s.device, nullptr);
}

}  // namespace
