/*
 * Renders a small editor scene through a real OpenGL driver and reads pixels back to check that
 * ground, walls and selected walls come out in the expected colours. It writes solid red and blue
 * textures to a temporary directory, builds a map that uses them and projects known world points
 * to find which pixels to read. Colours are mostly compared channel against channel, because
 * lighting changes their brightness. Where no driver can be created, the test is skipped.
 */
#include <gtest/gtest.h>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "platform/gfx/driver.h"
#include "platform/os/files.h"
#include "support/temp_dir.h"

// Mesa's software renderer keeps allocations of its own until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// A 4 x 4 uncompressed 32-bit TGA of one colour.
std::string SolidTga(uint8_t r, uint8_t g, uint8_t b) {
    // The header is 18 bytes, zero unless set below. Width and height are 16-bit little-endian, so
    // setting the low bytes is enough for 4. In the last byte, 0x28 means 8 alpha bits and rows
    // stored from the top.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 4;
    tga[16] = 32;
    tga[17] = 0x28;
    // TGA stores pixels as blue, green, red, alpha. Sixteen of them make 64 bytes after the
    // header.
    for (int i = 0; i < 16; ++i) tga += {char(b), char(g), char(r), char(255)};
    return tga;
}

struct Rgb {
    int r, g, b;
};

// Reads the whole back buffer for each pixel, so it must follow a Render and come before the next
// Present. It uses EXPECT because an ASSERT cannot be used in a function that returns a value.
Rgb PixelAt(gfx::Device& device, uint32_t x, uint32_t y) {
    gfx::SurfaceData data;
    EXPECT_TRUE(device.ReadSurface(*device.GetBackBuffer(), data));
    const uint32_t p = data.Pixel(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

TEST(EditorScene, DrawsTheGroundAndTheWallsWithTheirTexturesAndSelectedWallsPlain) {
    tvtest::TempDir dir;
    // Declared after the directory, so it is destroyed first and the process has left the
    // directory before that is removed. The relative texture paths below depend on it.
    tvtest::ScopedCwd cwd(dir.Path());
    os::CreateDirectories("Textures/walls");
    os::CreateDirectories("Textures/backgrounds");
    ASSERT_TRUE(os::WriteFileAtomic("Textures/walls/red.tga", SolidTga(230, 20, 20)));
    ASSERT_TRUE(os::WriteFileAtomic("Textures/backgrounds/blue.tga", SolidTga(20, 20, 230)));

    EditorApp app;
    std::string why;
    // Must be set before Create, which uses it to get the driver. The separate driver made on the
    // next line is only a trial, so that a machine without OpenGL skips instead of failing.
    app.platform.createDriver = [&](std::string* error) { return gfx::CreateDriver(gfx::Backend::OpenGL, error); };
    if (!gfx::CreateDriver(gfx::Backend::OpenGL, &why)) GTEST_SKIP() << "no OpenGL: " << why;
    ASSERT_EQ(app.Create(), app::kOk);
    EditorController& c = *app.Controller();
    gfx::Device& device = *app.Device();
    GameMap& map = *c.map;
    map.groundTextureName = "blue.tga";
    map.RebuildGround();
    // Set before the wall is added, since a new wall takes its texture names from the map at that
    // moment.
    map.wallTextureName = map.roofTextureName = "red.tga";
    const math::Vec3 corners[4] = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    ASSERT_TRUE(map.AddWallFromCorners(corners, 5, 4));

    float sx = 0, sy = 0, gx = 0, gy = 0;
    // (0, 0) lies in the middle of the 20 by 20 wall, so its pixel shows the roof, while (40, 30)
    // is open ground.
    ASSERT_TRUE(c.ScreenPoint(0, 0, sx, sy));
    ASSERT_TRUE(c.ScreenPoint(40, 30, gx, gy));
    c.Render();
    const Rgb wall = PixelAt(device, uint32_t(sx), uint32_t(sy)), ground = PixelAt(device, uint32_t(gx), uint32_t(gy));
    EXPECT_GT(wall.r, wall.b + 40) << wall.r << " " << wall.g << " " << wall.b;
    EXPECT_GT(ground.b, ground.r + 40) << ground.r << " " << ground.g << " " << ground.b;

    // A wall added later is drawn too, and everything else as before.
    const math::Vec3 more[3] = {{-40, 0, -30}, {-20, 0, -30}, {-20, 0, -10}};
    ASSERT_TRUE(map.AddWallFromCorners(more, 5, 3));
    float nx = 0, ny = 0;
    ASSERT_TRUE(c.ScreenPoint(-22, -28, nx, ny));
    // Presents first and renders last, so the back buffer holds a finished frame when it is read.
    // The ground pixel must match exactly, as neither the camera nor the ground has changed.
    for (int frame = 0; frame < 3; ++frame) {
        device.Present();
        c.Render();
    }
    const Rgb added = PixelAt(device, uint32_t(nx), uint32_t(ny)), groundAfter = PixelAt(device, uint32_t(gx), uint32_t(gy));
    EXPECT_GT(added.r, added.b + 40) << added.r << " " << added.g << " " << added.b;
    EXPECT_EQ(groundAfter.b, ground.b);
    EXPECT_EQ(groundAfter.r, ground.r);

    map.GetWall(0).Select();
    c.Render();
    const Rgb selected = PixelAt(device, uint32_t(sx), uint32_t(sy));
    // Nearly equal red and blue mean the red texture is gone, and the lower limit rules out a wall
    // drawn black.
    EXPECT_GT(selected.r, 40);
    EXPECT_NEAR(selected.r, selected.b, 10) << selected.r << " " << selected.g << " " << selected.b;
}

}  // namespace
