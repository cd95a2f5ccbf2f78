// One frame of a panel over the ground on the OpenGL device: with the shadow pass the ground
// behind the panel, seen from the light, is darker; with effects unavailable the frame is drawn
// fixed-function and the ground is lit alike everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/gfx/driver.h"
#include "platform/math/matrix.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "shell/tga.h"
#include "support/temp_dir.h"
#include "game/game.h"

// Mesa's software renderer keeps allocations of its own until the process ends: no leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr uint32_t kSize = 256;

// A horizontal square facing up, from (x0, z0) to (x1, z1) at height y.
std::unique_ptr<Model> Square(gfx::Device& device, float x0, float z0, float x1, float z1, float y,
                              Sprite2D* texture) {
    auto model = std::make_unique<Model>(device);
    if (!model->InitEmpty(2, 4, 1)) return nullptr;
    // Counter-clockwise seen from above, so that the fan's faces run clockwise.
    const float positions[12] = {x0, y, z1, x0, y, z0, x1, y, z0, x1, y, z1};
    const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
    if (!model->AppendGeometry(0, 0, 2, 4, positions, u, v, texture)) return nullptr;
    model->GetMesh()->ComputeNormals();
    return model;
}

class SceneGl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        driver = gfx::CreateDriver(gfx::Backend::OpenGL, &error);
        ASSERT_TRUE(driver) << error;
        window = driver->CreateWindow({"scene", kSize, kSize}, &error);
        ASSERT_TRUE(window) << error;
        gfx::PresentParams pp;
        pp.backBufferWidth = pp.backBufferHeight = kSize;
        device = driver->CreateDevice(0, gfx::DeviceType::Hal, *window, pp, &error);
        ASSERT_TRUE(device) << error;
        dir.Write("white.tga", tvtest::Tga(8, 8, 0xFFFFFF));
        ASSERT_TRUE(white.LoadTexture(*device, "white.tga"));
        // Looking straight down from 100 over the origin, as the game's camera does.
        globalState.camera.position = {0, 100, 0};
        globalState.camera.lookAt = {0, 99, 0.0001f};
        ground = Square(*device, -60, -60, 60, 60, 0, &white);
        panel = Square(*device, -3, -3, 3, 3, 10, &white);
        ASSERT_TRUE(ground && panel);
    }

    void TearDown() override {
        game.reset();
        globalState.effect.reset();
        globalState.shadowMap.reset();
        globalState.shadowDepth.reset();
        globalState.effectRendering = false;
        globalState.device = nullptr;
    }

    void StartGame(bool withEffects) {
        if (withEffects)
            std::filesystem::copy_file(std::string(TV_SOURCE_DIR) + "/tools/make-data/effects/SM512.fxo",
                                       dir / "SM512.fxo");
        game = std::make_unique<Game>(nullptr, driver.get(), device.get(), int(kSize), int(kSize), "", nullptr);
        globalState.shadowQuality = 2;
        globalState.effectRendering = true;
        globalState.effectsUnsupported = false;
        game->CreateShadowMap();
    }

    // With `cull`, the panels whose box cannot reach the shadow pass's texels are left out, as
    // the render root leaves out such walls.
    void DrawScene(bool cull = false) {
        if (globalState.effectRendering) globalState.effect->SetMatrix("wView", globalState.effectView);
        panel->Render(false);
        for (size_t i = 0; i < extras.size(); ++i) {
            if (cull && i < extraBoxes.size() && !ShadowPassReaches(extraBoxes[i].first, extraBoxes[i].second)) {
                ++culled;
                continue;
            }
            extras[i]->Render(false);
        }
        ground->Render(false);
    }

    // The frame as the render root draws it: the shadow pass into the map (fitted to the view,
    // with everything below `top`, or over the whole map), then the scene.
    gfx::SurfaceData Frame(bool fit = false, float top = 0, bool cull = false) {
        gfx::Effect* effect = globalState.effect.get();
        if (globalState.effectRendering) {
            gfx::Surface* target = device->GetRenderTarget();
            gfx::Surface* depth = device->GetDepthStencilSurface();
            device->SetRenderTarget(globalState.shadowMap->SurfaceLevel(0));
            device->SetDepthStencilSurface(globalState.shadowDepth.get());
            SetupShadowPass();
            const Camera& camera = globalState.camera;
            if (fit) FitShadowPassToView(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, -1, top);
            fittedTexels = device->GetViewport().width * device->GetViewport().height;
            EXPECT_TRUE(device->BeginScene());
            effect->SetTechnique("RenderShadow");
            ClearTarget(0);
            DrawScene(cull);
            device->EndScene();
            device->SetDepthStencilSurface(depth);
            device->SetRenderTarget(target);
            SetupLitPass();
            effect->SetTexture("shadowTexture", globalState.shadowMap.get());
            math::Mat4 inverseView;
            math::Inverse(globalState.cameraView, inverseView);
            effect->SetMatrix("lightProj", inverseView * globalState.lightView * globalState.shadowProjection);
            effect->SetTechnique("RenderScene");
        } else {
            SetupLitPass();
        }
        game->SetupLight();
        EXPECT_TRUE(device->BeginScene());
        ClearTarget(0xFF000000);
        DrawScene();
        device->EndScene();
        gfx::SurfaceData pixels;
        EXPECT_TRUE(device->ReadSurface(*device->GetBackBuffer(), pixels));
        return pixels;
    }

    // Pixels whose colour differs by more than 2 in a channel.
    static int Differing(const gfx::SurfaceData& a, const gfx::SurfaceData& b) {
        int differing = 0;
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) {
                const uint32_t p = a.Pixel(x, y), q = b.Pixel(x, y);
                int most = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    most = std::max(most, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
                if (most > 2) ++differing;
            }
        return differing;
    }
    // Pixels darker than the lit ground, by their green.
    static int Shadowed(const gfx::SurfaceData& pixels) {
        int shadowed = 0;
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) shadowed += (pixels.Pixel(x, y) >> 8 & 0xFF) < 200;
        return shadowed;
    }
    // Panels at several heights, some near the view's edges and some beyond them casting shadows
    // into it, and the camera off the map's centre over them.
    void PlacePanelsAndCamera() {
        const float placed[][4] = {{-50, -38, 4, 3}, {48, 36, 12, 4}, {-20, 30, 20, 2}, {30, -35, 8, 5},
                                   {70, 60, 25, 6}, {-75, 10, 18, 5}, {10, 50, 30, 3}, {66, 58, 6, 3}};
        for (const auto& p : placed) {
            extras.push_back(Square(*device, p[0] - p[3], p[1] - p[3], p[0] + p[3], p[1] + p[3], p[2], &white));
            extraBoxes.push_back({{p[0] - p[3], p[2], p[1] - p[3]}, {p[0] + p[3], p[2], p[1] + p[3]}});
        }
        globalState.camera.position = {6, 100, -4};
        globalState.camera.lookAt = {6, 99, -3.9999f};
        globalState.camera.viewMinX = 6 - Camera::kHalfViewWidth * 100;
        globalState.camera.viewMaxX = 6 + Camera::kHalfViewWidth * 100;
        globalState.camera.viewMinZ = -4 - Camera::kHalfViewDepth * 100;
        globalState.camera.viewMaxZ = -4 + Camera::kHalfViewDepth * 100;
    }

    // The brightness of the ground point as the camera sees it.
    int Brightness(const gfx::SurfaceData& pixels, float x, float z) {
        math::Vec3 c = math::TransformCoord({x, 0, z}, globalState.cameraView * globalState.litProjection);
        uint32_t p = pixels.Pixel(uint32_t((c.x + 1) / 2 * kSize), uint32_t((1 - c.y) / 2 * kSize));
        return int(p >> 8 & 0xFF);
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::unique_ptr<gfx::Driver> driver;
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::Device> device;
    Sprite2D white;
    std::unique_ptr<Model> ground, panel;
    std::vector<std::unique_ptr<Model>> extras;
    std::vector<std::pair<math::Vec3, math::Vec3>> extraBoxes;  // of the placed panels
    int culled = 0;
    uint32_t fittedTexels = 0;
    std::unique_ptr<Game> game;
};

TEST_F(SceneGl, TheShadowPassDarkensTheGroundBehindThePanel) {
    StartGame(true);
    ASSERT_TRUE(globalState.effectRendering);
    gfx::SurfaceData pixels = Frame();
    // The light travels towards -x and -z, 0.6 and 0.5 units a unit down: the panel's shadow lies
    // 6 and 5 units from it.
    const int shadowed = Brightness(pixels, -7, -6), lit = Brightness(pixels, 7, 6);
    EXPECT_NEAR(lit, 255, 3);
    EXPECT_NEAR(shadowed, 0.625 * 255, 6);
    EXPECT_NEAR(Brightness(pixels, 0, 0), 255, 3);  // the panel itself
}

// The shadow pass drawn only over the texels the view reads gives the frame of the whole map's
// pass: panels at several heights, some near the view's edges and some beyond them casting
// shadows into it, under a camera off the map's centre. The fit holds with the top of the
// tallest panel of all and with the top of the tallest the view shows: a panel beyond the view
// casts its shadow onto texels the view reads anyway.
TEST_F(SceneGl, AShadowPassFittedToTheViewDrawsTheFrameOfTheWholeMap) {
    StartGame(true);
    ASSERT_TRUE(globalState.effectRendering);
    PlacePanelsAndCamera();
    const gfx::SurfaceData whole = Frame(false);
    const uint32_t wholeTexels = fittedTexels;
    uint32_t lastTexels = wholeTexels;
    for (float top : {30.0f, 20.0f}) {
        SCOPED_TRACE(top);
        const gfx::SurfaceData fitted = Frame(true, top);
        EXPECT_LT(fittedTexels, lastTexels) << "the fit leaves texels out, the more the lower the top";
        lastTexels = fittedTexels;
        EXPECT_GT(Shadowed(whole), 500) << "the scene has shadows to compare";
        // Texels on a triangle's edge may fall the other way: a few pixels of a shadow's rim.
        EXPECT_LE(Differing(whole, fitted), int(kSize * kSize / 1000));
    }
    // Leaving out of the fitted pass the panels that cannot reach its texels keeps the frame.
    const gfx::SurfaceData fitted = Frame(true, 20);
    const gfx::SurfaceData culledFrame = Frame(true, 20, true);
    EXPECT_GT(culled, 0) << "a panel lies beyond the fitted texels";
    EXPECT_EQ(Differing(fitted, culledFrame), 0);
    EXPECT_LE(Differing(whole, culledFrame), int(kSize * kSize / 1000));
}

TEST_F(SceneGl, WithoutTheEffectTheFrameIsDrawnFixedFunction) {
    StartGame(false);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_TRUE(globalState.effectsUnsupported);
    // The light a loaded map would give.
    device->SetLight(0, globalState.light);
    device->LightEnable(0, true);
    gfx::SurfaceData pixels = Frame();
    const int left = Brightness(pixels, -7, -6), right = Brightness(pixels, 7, 6);
    EXPECT_GT(left, 200);
    EXPECT_EQ(left, right);
}

}  // namespace
