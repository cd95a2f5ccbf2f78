/*
 * Runs the application object on a headless platform and a clock the tests move by hand, from the
 * choice of a device through start-up, the first frame, a lost device and shutdown. Create builds
 * the window, the device and the game; RenderFrame then does the switching and recovery, so the
 * tests that need a running game call Create first. Time passes between frames through clock,
 * which lets the tests compare tick stamps exactly.
 */
#include <gtest/gtest.h>

#include "support/app_platform.h"
#include "game/game.h"
#include "game/game_app.h"
#include "world/objects/tank.h"

namespace {

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() {
        platform.InstallIn(app);
        // These tests have no sound device: the saved settings keep the music, and with it the
        // intro sound, off.
        platform.settings.Set("Version", "0.87b");
        platform.settings.Set("music", "0");
    }

    // Members are built in this order: the clock is in force before the timer restarts and before
    // the platform and app exist. Destruction runs backwards, so app goes while its platform and
    // clock are still there.
    tvtest::SteppedClock clock;
    os::ScopedClock useClock{clock};
    double timerRestarted_ = tvtest::RestartTimer();
    tvtest::HeadlessAppPlatform platform;
    GameApp app;
};

TEST_F(GameAppTest, AcceptsSoftwareVertexProcessingAlwaysAndHardwareOnlyWhenItCanLightAndBlend) {
    gfx::DeviceCaps capable, noShaders;
    noShaders.vertexShaderVersion = 0;
    // Both are copied after the shader version is zeroed, so they lack shaders as well as the one
    // ability removed below.
    gfx::DeviceCaps noShadersOneMatrix = noShaders, noShadersNoLights = noShaders;
    noShadersOneMatrix.maxVertexBlendMatrices = 1;
    noShadersNoLights.directionalLights = false;
    struct Case {
        const gfx::DeviceCaps& caps;
        uint32_t flags;
        bool accepted;
    } cases[] = {
        {capable, kHardwareVertexProcessing | kPureDevice, false},
        {capable, kHardwareVertexProcessing, true},
        {noShaders, kHardwareVertexProcessing, true},
        {noShadersOneMatrix, kHardwareVertexProcessing, false},
        {noShadersNoLights, kMixedVertexProcessing, false},
        {noShadersOneMatrix, kSoftwareVertexProcessing, true},
    };
    // A negative result is a refusal. Without vertex shaders, hardware processing passes with the
    // default caps but not with one blend matrix, while software processing accepts that same
    // device.
    for (const Case& c : cases)
        EXPECT_EQ(app.CheckDeviceCaps(c.caps, c.flags, gfx::Format::X8R8G8B8, gfx::Format::X8R8G8B8) >= 0, c.accepted)
            << c.flags;
}

TEST_F(GameAppTest, ListsEachFullscreenSizeOnceAndPointsAtTheChosenOne) {
    platform.settings.Set("width", "800");
    platform.settings.Set("height", "600");
    ASSERT_EQ(app.Create(), app::kOk);
    // The standard headless adapter: five sizes at 60 and 75 Hz, in two formats.
    EXPECT_EQ(app.displaySizes, (std::vector<uint32_t>{GameApp::PackDisplaySize(640, 480),
                                                        GameApp::PackDisplaySize(800, 600),
                                                        GameApp::PackDisplaySize(1024, 768),
                                                        GameApp::PackDisplaySize(1280, 1024),
                                                        GameApp::PackDisplaySize(1600, 1200)}));
    // The index counts from zero, so 800 by 600 is entry 1 of the five.
    EXPECT_EQ(app.displaySizeIndex, 1);
}

TEST_F(GameAppTest, StartsWindowedAndGoesFullscreenOnTheFirstFrame) {
    ASSERT_EQ(app.Create(), app::kOk);
    EXPECT_EQ(app.Window()->Title(), "Tarvok Virudi");
    EXPECT_TRUE(app.Windowed());
    EXPECT_EQ(app.Device()->Params().backBufferWidth, 800u);
    ASSERT_NE(app.game, nullptr);
    EXPECT_EQ(app.game->frameStats, app.FrameStats());
    EXPECT_EQ(app.game->app, &app);

    clock.AdvanceMs(10);
    ASSERT_EQ(app.RenderFrame(), app::kOk);
    EXPECT_FALSE(app.Windowed());
    const gfx::PresentParams& pp = app.Device()->Params();
    EXPECT_FALSE(pp.windowed);
    EXPECT_EQ(pp.backBufferWidth, 1024u);  // nothing saved
    EXPECT_EQ(pp.backBufferHeight, 768u);
    // The first frame sleeps exactly once, for 1000 ms, while it goes fullscreen.
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{1000});
    EXPECT_TRUE(app.Active());
    EXPECT_EQ(tvtest::HeadlessDeviceOf(app).PresentCount(), 1u);
}

TEST_F(GameAppTest, TheTimeTheDeviceWasLostDoesNotCountOnTheRoundClocks) {
    ASSERT_EQ(app.Create(), app::kOk);
    clock.AdvanceMs(10);
    ASSERT_EQ(app.RenderFrame(), app::kOk);  // the switch to fullscreen
    Game& game = *app.game;
    game.roundStartTick = os::TickCount() - 30000;
    Tank* waiting = new Tank(nullptr, 0, 0, 0, 0, 0, 0);
    waiting->respawnTick = os::TickCount() + 4000;
    Tank* playing = new Tank(nullptr, 0, 0, 0, 1, 1, 0);
    game.tanks = {waiting, playing};
    // Copied by value, because the recovery rewrites both stamps in place.
    const uint32_t roundStart = game.roundStartTick, respawn = waiting->respawnTick;

    gfx::HeadlessDevice& device = tvtest::HeadlessDeviceOf(app);
    device.LoseDevice();
    clock.AdvanceMs(10);
    ASSERT_EQ(app.RenderFrame(), app::kOk);  // its Present finds the device lost
    ASSERT_TRUE(app.DeviceLost());
    clock.AdvanceMs(5000);
    ASSERT_EQ(app.RenderFrame(), app::kOk);
    // Until this call the device refuses a reset, so the frame before it passes with the device
    // still lost.
    device.AllowReset();
    ASSERT_EQ(app.RenderFrame(), app::kOk);  // the reset
    // The switch to fullscreen was the first reset, the recovery is the second.
    EXPECT_EQ(device.ResetCount(), 2u);
    // Stamps move forward by the 5000 ms lost. With T as the tick when they were set, the round
    // start goes from T - 30000 to T - 25000 and the respawn from T + 4000 to T + 9000.
    EXPECT_EQ(game.roundStartTick, roundStart + 5000);
    EXPECT_EQ(waiting->respawnTick, respawn + 5000);
    // Zero means no respawn is pending, so it must stay zero and not become 5000.
    EXPECT_EQ(playing->respawnTick, 0u);
    EXPECT_EQ(game.lastFrameTick, os::TickCount());
}

TEST_F(GameAppTest, TheExitCommandClosesTheWindowAndEndsTheLoop) {
    ASSERT_EQ(app.Create(), app::kOk);
    // Posted before Run, which returns only once the loop has ended.
    app.PostCommand(kCommandExit);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.game, nullptr);
    EXPECT_EQ(app.Window(), nullptr);
    EXPECT_EQ(app.Device(), nullptr);
    EXPECT_TRUE(app.displaySizes.empty());
}

}  // namespace
