// A real OpenGL device for the gl tests (SDL's offscreen driver gives one without a display),
// and helpers to build small scenes and read their pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/driver.h"
#include "platform/gfx/mesh.h"

namespace gltest {

inline constexpr uint32_t kSize = 64;

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        ASSERT_TRUE(driver) << error;
        window = driver->CreateWindow({"gl test", kSize, kSize}, &error);
        ASSERT_TRUE(window) << error;
        gfx::PresentParams pp;
        pp.backBufferWidth = pp.backBufferHeight = kSize;
        device = driver->CreateDevice(0, gfx::DeviceType::Hal, *window, pp, &error);
        ASSERT_TRUE(device) << error;
    }

    void TearDown() override {
        device.reset();
        window.reset();
        driver.reset();
    }

    gfx::SurfaceData ReadBack(const gfx::Surface* surface = nullptr) {
        gfx::SurfaceData data;
        EXPECT_TRUE(device->ReadSurface(surface ? *surface : *device->GetBackBuffer(), data));
        return data;
    }

    // A texture of one level with the given texels, row 0 at the top.
    std::unique_ptr<gfx::Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<gfx::Color>& texels,
                                              gfx::Format format = gfx::Format::A8R8G8B8) {
        auto t = device->CreateTexture(w, h, 1, gfx::kUsageNone, format, gfx::Pool::Managed);
        gfx::LockedRect r;
        if (!t || !t->LockRect(0, r)) return nullptr;
        for (uint32_t y = 0; y < h; ++y) std::memcpy(r.bits + y * r.pitch, &texels[y * w], w * 4);
        t->UnlockRect(0);
        return t;
    }

    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
};

// Channels within `tolerance` of each other.
inline ::testing::AssertionResult ColorNear(gfx::Color actual, gfx::Color expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// A colour from float channels in 0..1 (clamped), opaque unless `a` says otherwise.
inline gfx::Color ToColor(float r, float g, float b, float a = 1.0f) {
    auto c = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return gfx::MakeArgb(c(a), c(r), c(g), c(b));
}

// A square of two faces in the z = 0 plane from (x0, y0) to (x1, y1), facing -z (clockwise seen
// from there), u running with x and v against y.
inline std::unique_ptr<gfx::Mesh> MakeQuad(gfx::Device& device, float x0, float y0, float x1, float y1) {
    auto mesh = gfx::Mesh::Create(device, 2, 4);
    auto v = mesh->LockVertices();
    v[0] = {{x0, y1, 0}, {0, 0, -1}, 0, 0};
    v[1] = {{x1, y1, 0}, {0, 0, -1}, 1, 0};
    v[2] = {{x1, y0, 0}, {0, 0, -1}, 1, 1};
    v[3] = {{x0, y0, 0}, {0, 0, -1}, 0, 1};
    mesh->UnlockVertices();
    auto i = mesh->LockIndices();
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::copy(idx, idx + 6, i.begin());
    mesh->UnlockIndices();
    return mesh;
}

}  // namespace gltest
