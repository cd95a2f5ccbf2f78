// Frames of the shipped data set drawn by the game's render root on the OpenGL device: a map's
// ground, walls and minimap, and the intro's blocks and logo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>

#include "../platform/gfx/image_encode.h"
#include "../shell/gl_support.h"
#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "platform/os/files.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "shell/font/texture_font.h"
#include "platform/math/matrix.h"
#include "support/temp_dir.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/tuning/tuning.h"

// The test binary's leak check is off (menu_gl_test.cpp): Mesa keeps allocations of its own.

namespace {

using tvtest::Blue, tvtest::Green, tvtest::Red;

// Where the frames are written.
std::filesystem::path FrameFolder() {
    const char* base = std::getenv("TV_TEST_TMP");
    return std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) / "frames";
}

class RenderGl : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 640, kHeight = 480;

    void SetUp() override {
        std::string error;
        driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        ASSERT_TRUE(driver) << error;
        window = driver->CreateWindow({"render", kWidth, kHeight}, &error);
        ASSERT_TRUE(window) << error;
        gfx::PresentParams pp;
        pp.backBufferWidth = kWidth, pp.backBufferHeight = kHeight;
        device = driver->CreateDevice(0, gfx::DeviceType::Hal, *window, pp, &error);
        ASSERT_TRUE(device) << error;
        game = std::make_unique<Game>(nullptr, driver.get(), device.get(), int(kWidth), int(kHeight), "", nullptr);
        // As the program starts: the font and the intro, then the device objects.
        game->CreateIntroLogo();
        game->RestoreDeviceObjects();
        game->LoadGameData();
        ASSERT_FALSE(game->quitRequested);
    }

    void TearDown() override {
        game.reset();
        globalState.ReleaseDeviceResources();
        globalState.effectRendering = false;
    }

    // The frame as drawn, also written as a PNG for a person to look at.
    gfx::SurfaceData Frame(const std::string& name, const std::function<void()>& draw = {}) {
        if (draw)
            draw();
        else
            game->Render();
        gfx::SurfaceData pixels;
        EXPECT_TRUE(device->ReadSurface(*device->GetBackBuffer(), pixels));
        gfx::Image image{pixels.width, pixels.height, false, {}};
        for (uint32_t y = 0; y < pixels.height; ++y)
            for (uint32_t x = 0; x < pixels.width; ++x) image.pixels.push_back(pixels.Pixel(x, y) | 0xFF000000);
        std::vector<uint8_t> png = tvtest::EncodePng(image, false);
        const std::filesystem::path out = FrameFolder();
        std::filesystem::create_directories(out);
        os::WriteFileAtomic((out / (name + ".png")).string(), png.data(), png.size());
        return pixels;
    }

    // The brightness (green) of the world point as the camera sees it.
    int Brightness(const gfx::SurfaceData& pixels, float x, float y, float z) {
        math::Vec3 c = math::TransformCoord({x, y, z}, globalState.cameraView * globalState.litProjection);
        int sum = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                sum += Green(pixels.Pixel(uint32_t((c.x + 1) / 2 * kWidth + dx), uint32_t((1 - c.y) / 2 * kHeight + dy)));
        return sum / 9;
    }
    // The pixel at the screen fractions.
    static uint32_t At(const gfx::SurfaceData& pixels, float x, float y) {
        return pixels.Pixel(uint32_t(x * kWidth), uint32_t(y * kHeight)) & 0xFFFFFF;
    }

    tvtest::ScopedCwd cwd{TV_DATA_DIR};
    // Frames compared with each other show the same clock.
    os::ManualClock clock{os::TickCount()};
    os::ScopedClock useClock{clock};
    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<Game> game;
};

TEST_F(RenderGl, AScrollingMapShowsItsGroundWallsAndMinimap) {
    ASSERT_TRUE(game->LoadMap("Maps//ringworld.map"));
    GameMap& map = *game->map;
    auto* tank = new Tank(&map, map.startPositions[0].x, 0, map.startPositions[0].z, 0, 0, 0);
    game->tanks.push_back(tank);
    game->localTank = tank;
    // Over the first wall: a bar 3 units wide and 4 high from (136.5, -128) to (139.5, -112).
    const Wall& wall = map.GetWall(0);
    ASSERT_EQ(wall.BoxMin().x, 136.5f);
    ASSERT_EQ(wall.Height(), 4.0f);
    globalState.camera.SetPosition(wall.CentreX(), map.gameViewHeight, wall.CentreZ());
    game->state = GameState::Playing;

    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects);
        globalState.effectRendering = effects;
        const gfx::SurfaceData pixels = Frame(effects ? "ringworld" : "ringworld-fixed");
        const int roof = Brightness(pixels, 138, 4, -120);
        // The light falls towards -x and -z: the wall's shadow lies on its left.
        const int shadowed = Brightness(pixels, 135.5f, 0, -119), lit = Brightness(pixels, 141, 0, -119);
        EXPECT_GT(std::abs(roof - lit), 20) << roof << " " << lit;
        if (effects)
            EXPECT_LT(shadowed, lit * 0.8) << shadowed << " " << lit;
        else
            EXPECT_NEAR(shadowed, lit, lit * 0.15) << shadowed << " " << lit;
        // The minimap's frame in the corner, and the local tank's green blip in its middle.
        const uint32_t blip = At(pixels, 0.865f, 0.135f);
        EXPECT_GT(Green(blip), Red(blip) + 60) << std::hex << blip;
        EXPECT_GT(Green(blip), Blue(blip) + 60) << std::hex << blip;
        EXPECT_NE(At(pixels, 0.74f, 0.01f), At(pixels, 0.5f, 0.01f));
    }
}

TEST_F(RenderGl, ATankInPlayShowsOnTheGroundAndOneWaitingToRespawnDoesNot) {
    ASSERT_TRUE(game->LoadMap("Maps//viaducts.map"));
    GameMap& map = *game->map;
    globalState.camera.SetPosition(-20, map.gameViewHeight, -20);
    game->state = GameState::Playing;
    const gfx::SurfaceData empty = Frame("viaducts-ground");
    auto* tank = new Tank(&map, -20, 0, -20, 2, 2, 0);
    tank->SetWeapon(currentTuning.weapons[0]);  // the cannon tank
    game->tanks.push_back(tank);
    const gfx::SurfaceData shown = Frame("viaducts-tank");
    // The red tank's body covers the middle of the screen.
    const uint32_t before = At(empty, 0.5f, 0.5f), after = At(shown, 0.5f, 0.5f);
    EXPECT_GT(Red(after), Green(after) + 40) << std::hex << after;
    EXPECT_NE(before, after);
    tank->respawnTick = os::TickCount() + 1000;
    EXPECT_EQ(Frame("viaducts-waiting").bytes, empty.bytes);
}

TEST_F(RenderGl, AMapThatDoesNotScrollShowsNoMinimap) {
    ASSERT_TRUE(game->LoadMap("Maps//viaducts.map"));
    GameMap& map = *game->map;
    auto* tank = new Tank(&map, 0, 0, 0, 0, 0, 0);
    game->tanks.push_back(tank);
    game->localTank = tank;
    globalState.camera.SetPosition(0, map.gameViewHeight, 0);
    game->state = GameState::Playing;
    const gfx::SurfaceData pixels = Frame("viaducts");
    // The ground reaches every corner; the raised decks cross in the middle.
    for (float x : {0.01f, 0.99f})
        for (float y : {0.01f, 0.99f}) EXPECT_GT(Red(At(pixels, x, y)) + Green(At(pixels, x, y)), 40) << x << y;
    const int deck = Brightness(pixels, 20, map.GetWall(0).Elevation() + map.GetWall(0).Height(), 0);
    const int ground = Brightness(pixels, 20, 0, 20);
    EXPECT_GT(std::abs(deck - ground), 20) << deck << " " << ground;
    // The local tank gets no minimap: the frame without it is the same.
    game->localTank = nullptr;
    const gfx::SurfaceData without = Frame("viaducts-without-tank");
    EXPECT_EQ(pixels.bytes, without.bytes);
}

TEST_F(RenderGl, TheIntroBuildsTheLogoAndThenShowsItsPicture) {
    game->CreateIntroLogo();
    const uint32_t start = os::TickCount();
    game->introLogo->Start();
    // The intro alone, as the menu frame draws it but without the texts around it.
    auto intro = [&] {
        device->BeginScene();
        ClearTarget(0);
        const bool effects = globalState.effectRendering;
        globalState.effectRendering = false;
        game->introLogo->Render();
        globalState.effectRendering = effects;
        device->EndScene();
    };

    clock.Set(start + 7000);
    gfx::SurfaceData blocks = Frame("intro-blocks", intro);
    tvtest::Box lit = tvtest::LitBox(blocks, 128);
    ASSERT_FALSE(lit.Empty());
    // The blocks lie across the middle of the screen.
    EXPECT_LT(lit.left, int(kWidth) / 4);
    EXPECT_GT(lit.right, int(kWidth) * 3 / 4);
    EXPECT_GT(lit.top, int(kHeight) / 5);
    EXPECT_LT(lit.bottom, int(kHeight) * 3 / 4);

    clock.Set(start + 9000);
    gfx::SurfaceData picture = Frame("intro-picture", intro);
    const tvtest::Box shown = tvtest::LitBox(picture, 8);
    EXPECT_NEAR(shown.left, 0.05 * kWidth, 3);
    EXPECT_NEAR(shown.right, 0.945 * kWidth, 3);
    EXPECT_GE(shown.top, 0.32 * kHeight - 1);  // the picture's top rows are black
    EXPECT_NEAR(shown.bottom, 0.6 * kHeight, 3);
}

}  // namespace

namespace {

// What lies under the minimap, however it is drawn, stays under it: the square of the map shows
// the same pixels whether a factory, a crate with its label and a base with a respawn countdown
// lie beneath it or the camera looks elsewhere.
TEST_F(RenderGl, NothingOfTheWorldShowsOverTheMinimap) {
    ASSERT_TRUE(game->LoadMap("Maps//ringworld.map"));
    game->StartRound();
    ASSERT_FALSE(game->factories.empty());
    ASSERT_GE(game->tanks.size(), 2u);
    game->localTank = game->tanks[0];
    game->state = GameState::Playing;
    GameMap& map = *game->map;
    const Factory& factory = *game->factories.front();
    const float fx = factory.position.x, fz = factory.position.z;
    // A base and a crate beside the factory; a tank waits at that base.
    Base& base = *game->bases.front();
    base.position.x = fx + 6, base.position.z = fz - 4;
    game->crates.push_back(new Crate(&map, currentTuning.weapons[4], fx - 4, 0, fz + 3));
    Tank& waiting = *game->tanks[1];
    waiting.respawnTick = os::TickCount() + 5000;
    waiting.base = &base;

    // The camera that puts the factory under the minimap's middle.
    Camera& camera = globalState.camera;
    camera.SetPosition(fx, map.gameViewHeight, fz);
    const float viewX = camera.viewMinX + 0.865f * (camera.viewMaxX - camera.viewMinX);
    const float viewZ = camera.viewMinZ + (1 - 0.135f) * (camera.viewMaxZ - camera.viewMinZ);
    camera.SetPosition(2 * fx - viewX, map.gameViewHeight, 2 * fz - viewZ);
    float sx, sy;
    ASSERT_TRUE(game->WorldToScreen(sx, sy, fx, fz));
    ASSERT_NEAR(sx / kWidth, 0.865f, 0.01f);
    ASSERT_NEAR(sy / kHeight, 0.135f, 0.01f);
    const gfx::SurfaceData covered = Frame("minimap-over-factory");
    camera.SetPosition(fx + map.MapSize() / 2, map.gameViewHeight, fz + map.MapSize() / 2);
    const gfx::SurfaceData elsewhere = Frame("minimap-elsewhere");

    int differing = 0;
    for (float x = 0.75f; x < 0.98f; x += 0.004f)
        for (float y = 0.02f; y < 0.25f; y += 0.004f) differing += At(covered, x, y) != At(elsewhere, x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// The colour selection of a scrolling map and the player set-up of a one-screen map, drawn over
// their worlds: the title, and on the set-up "Start Game", stand out white in their rows.
TEST_F(RenderGl, TheSetUpScreensShowTheirTexts) {
    struct Case {
        const char* map;
        GameState state;
        const char* frame;
        std::vector<float> rows;  // screen fractions of the texts' middles
    } cases[] = {
        {"Maps//supersize.map", GameState::ColourSelect, "colour-select", {0.175f}},
        {"Maps//viaducts.map", GameState::PlayerSetup, "player-setup", {0.175f, 0.545f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(game->LoadMap(c.map));
        game->menu->BeginGameSetup();
        game->menu->currentItem = 0;
        game->state = c.state;
        globalState.camera.SetPosition(0, game->map->gameViewHeight, 0);
        const gfx::SurfaceData pixels = Frame(c.frame);
        for (float row : c.rows) {
            int white = 0;
            for (float x = 0.35f; x < 0.65f; x += 0.002f)
                for (float dy = -0.01f; dy <= 0.01f; dy += 0.005f) {
                    const uint32_t p = At(pixels, x, row + dy);
                    white += Red(p) > 220 && Green(p) > 220 && Blue(p) > 220;
                }
            EXPECT_GT(white, 20) << row;
        }
    }
}

}  // namespace

namespace {

// The gold count stands over its icon in the panel, whatever its number of digits; and a factory
// beside the minimap stays beside it.
TEST_F(RenderGl, TheGoldCountShowsOverItsIcon) {
    ASSERT_TRUE(game->LoadMap("Maps//supersize.map"));
    game->StartRound();
    Tank* tank = game->tanks[0];
    game->localTank = tank;
    game->state = GameState::Playing;
    game->roundStartTick = os::TickCount() - 10000;  // past the start's countdown
    // The first factory just left of the minimap.
    GameMap& map = *game->map;
    const Factory& factory = *game->factories.front();
    Camera& camera = globalState.camera;
    camera.SetPosition(factory.position.x, map.gameViewHeight, factory.position.z);
    const float viewX = camera.viewMinX + 0.66f * (camera.viewMaxX - camera.viewMinX);
    const float viewZ = camera.viewMinZ + (1 - 0.14f) * (camera.viewMaxZ - camera.viewMinZ);
    camera.SetPosition(2 * factory.position.x - viewX, map.gameViewHeight, 2 * factory.position.z - viewZ);

    std::vector<gfx::SurfaceData> frames;
    for (float gold : {0.0f, 888.0f, 12345.0f}) {
        tank->controller->gold = gold;
        frames.push_back(Frame("gold-" + std::to_string(int(gold))));
    }
    // The icon's square: (0.01, 0.005)-(0.04, 0.045) of the screen.
    auto differing = [&](const gfx::SurfaceData& a, const gfx::SurfaceData& b) {
        int n = 0;
        for (float x = 0.012f; x < 0.038f; x += 0.001f)
            for (float y = 0.007f; y < 0.043f; y += 0.002f) n += At(a, x, y) != At(b, x, y);
        return n;
    };
    EXPECT_GT(differing(frames[0], frames[1]), 5) << "888 does not show over the icon";
    EXPECT_GT(differing(frames[1], frames[2]), 5) << "12345 does not show over the icon";
}

}  // namespace
