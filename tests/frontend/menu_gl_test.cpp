// The menu frame on the OpenGL device: the items of a page at their rows in the game's font, and
// a list page over the title picture. Each frame is also written to the test folder as a
// picture to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frontend/front_end_menu.h"
#include "platform/gfx/driver.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "game/game.h"

// Mesa's software renderer keeps allocations of its own until the process ends: no leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

class MenuGl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        ASSERT_TRUE(driver) << error;
        window = driver->CreateWindow({"menu", kWidth, kHeight}, &error);
        ASSERT_TRUE(window) << error;
        gfx::PresentParams pp;
        pp.backBufferWidth = kWidth, pp.backBufferHeight = kHeight;
        device = driver->CreateDevice(0, gfx::DeviceType::Hal, *window, pp, &error);
        ASSERT_TRUE(device) << error;
        game = std::make_unique<Game>(nullptr, driver.get(), device.get(), int(kWidth), int(kHeight), "", nullptr);
        ASSERT_TRUE(globalState.font->CreateDeviceObjects(*device, &error)) << error;
        ASSERT_TRUE(globalState.font->RestoreDeviceObjects());
        game->menu->visible = true;
    }

    void TearDown() override {
        for (int i : {24, 82, 98}) globalState.textures[size_t(i)] = nullptr;
        game.reset();
        globalState.ReleaseDeviceResources();
        // The game was made away from the data set, so it found no shadow-map effect and took this
        // device for one without effects: a verdict that goes with the device.
        globalState.effectsUnsupported = false;
        globalState.effectRendering = false;
    }

    void LoadTexture(int entry, const std::string& file) {
        auto sprite = std::make_unique<Sprite2D>();
        ASSERT_TRUE(sprite->LoadTexture(*device, std::string(TV_DATA_DIR) + "/Textures/" + file));
        globalState.textures[size_t(entry)] = sprite.get();
        sprites.push_back(std::move(sprite));
    }

    // One menu frame as the render root draws it; written as `name`.ppm beside the other tests'
    // scratch files.
    gfx::SurfaceData Frame(const char* name) {
        EXPECT_TRUE(device->BeginScene());
        game->RenderMenuFrame();
        device->EndScene();
        gfx::SurfaceData pixels;
        EXPECT_TRUE(device->ReadSurface(*device->GetBackBuffer(), pixels));
        if (const char* folder = std::getenv("TV_TEST_TMP")) {
            std::string path = std::string(folder) + "/" + name + ".ppm";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fprintf(f, "P6 %u %u 255\n", pixels.width, pixels.height);
                for (uint32_t y = 0; y < pixels.height; ++y)
                    for (uint32_t x = 0; x < pixels.width; ++x) {
                        uint32_t c = pixels.Pixel(x, y);
                        const unsigned char rgb[3] = {uint8_t(Red(c)), uint8_t(Green(c)), uint8_t(Blue(c))};
                        std::fwrite(rgb, 1, 3, f);
                    }
                std::fclose(f);
            }
        }
        return pixels;
    }

    // Pixels in the rows [top, bottom) that pass the test.
    template <typename Test>
    static int Count(const gfx::SurfaceData& s, int top, int bottom, Test test) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, int(s.height)); ++y)
            for (uint32_t x = 0; x < s.width; ++x) n += test(s.Pixel(x, uint32_t(y))) ? 1 : 0;
        return n;
    }
    static bool Bright(uint32_t c) { return Red(c) > 160 && Green(c) > 160 && Blue(c) > 160; }
    static bool Yellow(uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) < 90; }
    static int Row(float fontY) { return int(float(kHeight) / 2 * (1 + fontY)); }

    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<Game> game;
    std::vector<std::unique_ptr<Sprite2D>> sprites;
};

TEST_F(MenuGl, TheMainMenusItemsAreWrittenCentredAtTheirRows) {
    gfx::SurfaceData s = Frame("menu_main_plain");
    const int textHeight = int(globalState.textScale * float(kHeight));
    for (const MenuItem& item : game->menu->items) {
        if (item.page != 0) continue;
        SCOPED_TRACE(item.label);
        int top = Row(item.y);
        int lit = Count(s, top, top + textHeight, Bright);
        EXPECT_GT(lit, 100);
        // Between this line and the next only the shadow's edge may show.
        EXPECT_LT(Count(s, top + textHeight + 4, Row(item.y + 0.15f) - 1, Bright), lit / 20);
        // Centred: as much light left of the middle as right of it, within a glyph or so.
        int left = 0, right = 0;
        for (int y = top; y < top + textHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if (Bright(s.Pixel(x, uint32_t(y)))) (x < kWidth / 2 ? left : right)++;
        EXPECT_NEAR(left, right, lit / 4);
    }
}

TEST_F(MenuGl, TheSingleMapListOverTheTitlePicture) {
    LoadTexture(82, "title.jpg");
    LoadTexture(24, "player.tga");
    LoadTexture(98, "scrollicon.tga");
    tvtest::ScopedCwd cwd(TV_DATA_DIR);
    FrontEndMenu& menu = *game->menu;
    menu.currentItem = 2;
    menu.repeatTimer = 0;
    game->keyReleased[0x1C] = 1;
    menu.UpdateMainMenu(20);
    ASSERT_EQ(menu.currentItem, 22);
    ASSERT_FALSE(menu.mapList.empty());
    gfx::SurfaceData s = Frame("menu_single_maps");
    // The title picture fills the screen; the selected map is yellow in the middle of the list.
    EXPECT_GT(Count(s, 0, int(kHeight), [](uint32_t c) { return Red(c) + Green(c) + Blue(c) > 60; }),
              int(kWidth * kHeight) / 2);
    const size_t n = std::min<size_t>(17, menu.mapList.size());
    const float y = 0.05f * float(n / 2) - 0.25f;
    EXPECT_GT(Count(s, Row(y), Row(y + 0.03f), Yellow), 50);
    Frame("menu_single_maps");
}

}  // namespace
