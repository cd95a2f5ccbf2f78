// A real OpenGL device for the shell's gl tests: SDL's offscreen driver gives one without a
// display.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/driver.h"

namespace tvtest {

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 320, kHeight = 240;

    void SetUp() override {
        std::string error;
        driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        ASSERT_TRUE(driver) << error;
        window = driver->CreateWindow({"shell gl test", kWidth, kHeight}, &error);
        ASSERT_TRUE(window) << error;
        gfx::PresentParams pp;
        pp.backBufferWidth = kWidth, pp.backBufferHeight = kHeight;
        device = driver->CreateDevice(0, gfx::DeviceType::Hal, *window, pp, &error);
        ASSERT_TRUE(device) << error;
    }

    void TearDown() override {
        device.reset();
        window.reset();
        driver.reset();
    }

    gfx::SurfaceData ReadBack() {
        gfx::SurfaceData data;
        EXPECT_TRUE(device->ReadSurface(*device->GetBackBuffer(), data));
        return data;
    }

    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
};

// The red, green and blue of an 0xAARRGGBB pixel.
inline int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
inline int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

// The smallest rectangle around every pixel brighter than `threshold` in any channel; empty
// (right < left) when there is none.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

inline Box LitBox(const gfx::SurfaceData& s, int threshold = 24) {
    Box b;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            uint32_t c = s.Pixel(x, y);
            if (Red(c) > threshold || Green(c) > threshold || Blue(c) > threshold) {
                b.left = std::min(b.left, int(x)), b.right = std::max(b.right, int(x));
                b.top = std::min(b.top, int(y)), b.bottom = std::max(b.bottom, int(y));
            }
        }
    return b;
}

}  // namespace tvtest
