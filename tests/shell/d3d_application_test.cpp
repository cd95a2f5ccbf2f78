/*
 * Runs the application framework against a headless graphics device, a stepped clock and a
 * recorded message box, so no window or real time is needed. RecordingApp notes each operation the
 * framework calls, and the tests compare that list with the expected order for start-up, frames,
 * device loss, resizing, fullscreen switches and shutdown. Time moves only as the tests step the
 * clock, so sleeps and elapsed times can be compared exactly. A test clears the recorded calls
 * after creation when it is interested only in what follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/message_box.h"
#include "shell/framework/d3d_application.h"
#include "shell/global_state.h"
#include "shell/timer.h"
#include "support/app_platform.h"

namespace {

using Calls = std::vector<std::string>;

// Records the operations the framework calls and answers each with a code the test chose.
class RecordingApp : public D3DApplication {
public:
    // Set here so that it is in place before Create looks for a device; the start-up test expects
    // a D16 depth format.
    RecordingApp() { enumeration_.usesDepthBuffer = true; }

    // Unlike the other overrides, this one runs the framework's own step and returns its result;
    // the code that Record gives is dropped.
    int32_t AdjustWindowForChange() override {
        Record("AdjustWindowForChange");
        return D3DApplication::AdjustWindowForChange();
    }
    int32_t InitializeScene() override { return Record("InitializeScene"); }
    // A texture in the default pool must be gone before a Direct3D 9 device can be reset. This one
    // is released only in DestroyDeviceObjects, not in InvalidateDeviceObjects, so it is still
    // alive at a reset and makes it fail.
    int32_t CreateDeviceObjects() override {
        if (keepDefaultPoolTexture)
            texture = Device()->CreateTexture(64, 64, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8,
                                              gfx::Pool::Default);
        return Record("CreateDeviceObjects");
    }
    int32_t RestoreDeviceObjects() override { return Record("RestoreDeviceObjects"); }
    int32_t UpdateFrame() override {
        // Counted before the callback runs, so the callback sees 1 during the first frame.
        ++frames;
        if (onUpdateFrame) onUpdateFrame();
        return Record("UpdateFrame");
    }
    int32_t Render() override { return Record("Render"); }
    int32_t InvalidateDeviceObjects() override { return Record("InvalidateDeviceObjects"); }
    int32_t DestroyDeviceObjects() override {
        texture.reset();
        return Record("DestroyDeviceObjects");
    }
    int32_t Cleanup() override { return Record("Cleanup"); }

    void GiveWindowAMenu() { hasMenu_ = true; }
    void AllowWindowedOnly() { enumeration_.requiresWindowed = true; }

    Calls calls;
    std::map<std::string, int32_t> results;
    std::function<void()> onUpdateFrame;
    int frames = 0;
    bool keepDefaultPoolTexture = false;  // a reset then fails
    std::unique_ptr<gfx::Texture> texture;

private:
    // The call is noted before the answer is looked up, so an operation told to fail still appears
    // in the list. A name without an entry in results succeeds.
    int32_t Record(const char* name) {
        calls.push_back(name);
        auto it = results.find(name);
        return it == results.end() ? app::kOk : it->second;
    }
};

struct Box {
    std::string caption, text;
    os::MessageIcon icon;
};

// The members are built in the order they are declared, and that order matters: the stepped clock
// must exist before it is put in use, and the timer is restarted after that so that it counts from
// the stepped clock. The constructor's body runs last, when boxes is ready to receive messages.
class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest() {
        previousHook_ = os::SetMessageBoxHook(
            [this](const std::string& caption, const std::string& text, os::MessageIcon icon) {
                boxes.push_back({caption, text, icon});
            });
    }
    // The hook points into this fixture, so the earlier one must be put back before the fixture is
    // gone.
    ~FrameworkTest() override { os::SetMessageBoxHook(previousHook_); }

    // A new application on the headless back ends, created.
    std::unique_ptr<RecordingApp> Created() {
        auto a = std::make_unique<RecordingApp>();
        // The headless back ends must be installed before Create, which uses them. EXPECT is used
        // because gtest's ASSERT macros cannot stand in a function that returns a value.
        platform.InstallIn(*a);
        EXPECT_EQ(a->Create(), app::kOk);
        return a;
    }
    gfx::HeadlessDevice& Headless(const D3DApplication& a) { return tvtest::HeadlessDeviceOf(a); }

    tvtest::SteppedClock clock;
    os::ScopedClock useClock{clock};
    // Initialised for its effect, the restart of the timer.
    double timerRestarted_ = tvtest::RestartTimer();
    tvtest::HeadlessAppPlatform platform;
    std::vector<Box> boxes;

private:
    os::MessageBoxHook previousHook_;
};

TEST_F(FrameworkTest, StartUpCreatesAWindowedDeviceAndItsObjectsAndThenRuns) {
    auto a = Created();
    EXPECT_EQ(a->calls, (Calls{"InitializeScene", "AdjustWindowForChange", "CreateDeviceObjects",
                               "RestoreDeviceObjects"}));
    EXPECT_TRUE(a->Active());
    EXPECT_TRUE(a->Windowed());
    ASSERT_TRUE(a->Window() && a->Device());
    EXPECT_EQ(a->Window()->Title(), "D3D9 Application");
    const gfx::PresentParams& pp = a->Device()->Params();
    EXPECT_TRUE(pp.windowed);
    EXPECT_EQ(pp.backBufferWidth, 800u);
    EXPECT_EQ(pp.backBufferHeight, 600u);
    EXPECT_EQ(pp.backBufferFormat, gfx::Format::X8R8G8B8);  // the desktop's format
    EXPECT_EQ(pp.autoDepthStencilFormat, gfx::Format::D16);  // the first that qualifies
    EXPECT_EQ(pp.interval, gfx::PresentInterval::Immediate);
    EXPECT_EQ(a->DeviceStats(), "HAL (hw vp): Headless adapter");
    // The timer runs from Create on.
    const double t = Timer(TimerCommand::GetAppTime);
    clock.AdvanceMs(500);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime) - t, 0.5);
}

TEST_F(FrameworkTest, WithoutAGraphicsDriverCreateFailsWithItsMessage) {
    RecordingApp a;
    // Skips the fixture's back ends and supplies a driver factory that returns nothing. Create
    // stops there, before InitializeScene, so no operation is recorded and a single message is
    // shown.
    a.platform.createDriver = [](std::string*) { return std::unique_ptr<gfx::Driver>(); };
    EXPECT_EQ(a.Create(), app::kNoDirect3D);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, 38), "Could not initialize Direct3D. You may");
    EXPECT_TRUE(a.calls.empty());
}

TEST_F(FrameworkTest, TheLimiterSleepsTheWholeMillisecondsLeftOfTenEachPass) {
    struct Case {
        // Elapsed time is in seconds. The sleep is what is left of 10 ms cut down to whole
        // milliseconds, and it falls just short of an exact remainder: 0 elapsed gives 9, not 10,
        // and 3 ms gives 6, not 7. Half a millisecond leaves 9.5, which also gives 9; from 9.5 ms
        // on there is no sleep.
        double elapsed;
        uint32_t ms;
    } cases[] = {{0, 9}, {0.0005, 9}, {0.003, 6}, {0.0095, 0}, {0.01, 0}, {0.25, 0}};
    for (const Case& c : cases) EXPECT_EQ(FrameLimiterSleepMs(c.elapsed), c.ms) << c.elapsed;

    // In the loop: frames taking 3, 9.5, 12 and 0.5 ms, then command 40006 ends it.
    auto a = Created();
    const int64_t frameUs[] = {3000, 9500, 12000, 500};
    a->onUpdateFrame = [&] {
        // Moving the clock inside the frame makes the frame appear to take that long. The list has
        // four entries, so the fourth frame has to ask for the exit.
        clock.AdvanceMicroseconds(frameUs[a->frames - 1]);
        if (a->frames == 4) a->PostCommand(kCommandExit);
    };
    a->calls.clear();
    EXPECT_EQ(a->Run(), 0);
    // The first pass finds no time elapsed and draws nothing; the closing pass takes no time.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{9, 6, 9, 9}));
    EXPECT_EQ(a->frames, 4);
    // Only the last three calls are compared, since the four frames put their own before them. The
    // device objects are invalidated, then destroyed, and Cleanup comes last.
    const Calls closing(a->calls.end() - 3, a->calls.end());
    EXPECT_EQ(closing, (Calls{"InvalidateDeviceObjects", "DestroyDeviceObjects", "Cleanup"}));
    EXPECT_EQ(a->Window(), nullptr);
    EXPECT_EQ(a->Device(), nullptr);
}

TEST_F(FrameworkTest, ALostDeviceIsHeldUntilItCanBeResetThenInvalidatedResetAndRestored) {
    auto a = Created();
    int lostSleeps = 0;
    clock.onSleep = [&](uint32_t ms) {
        // Counts only the 100 ms sleeps of a lost device, not those of the frame limiter. The
        // reset is allowed during the third one, and the same pass then carries it out, because
        // the sleep comes before the device is checked.
        if (ms == 100 && ++lostSleeps == 3) Headless(*a).AllowReset();
    };
    a->onUpdateFrame = [&] {
        // Render still runs in this frame, since the loss is not noticed before Present.
        if (a->frames == 1) Headless(*a).LoseDevice();  // this frame's Present reports the loss
        if (a->frames == 2) a->PostCommand(kCommandExit);
    };
    a->calls.clear();
    EXPECT_EQ(a->Run(), 0);
    EXPECT_EQ(a->calls, (Calls{"UpdateFrame", "Render", "InvalidateDeviceObjects", "RestoreDeviceObjects",
                               "UpdateFrame", "Render", "InvalidateDeviceObjects", "DestroyDeviceObjects",
                               "Cleanup"}));
    // Every idle pass while lost sleeps 100 ms: two while the device cannot be reset, the one
    // that resets it, and the one that finds it working again and draws.
    EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 100u), 4);
}

TEST_F(FrameworkTest, APresentThatLosesTheDeviceKeepsTheFrameAndTheResetPassDrawsNothing) {
    auto a = Created();
    gfx::HeadlessDevice& device = Headless(*a);
    // The clock is moved before each RenderFrame in this test, because a pass that finds no time
    // elapsed draws nothing.
    clock.AdvanceMs(10);
    device.LoseDevice();
    a->calls.clear();
    // A lost device is no error to the caller: the frame returns kOk and only DeviceLost tells of
    // it.
    EXPECT_EQ(a->RenderFrame(), app::kOk);
    EXPECT_EQ(a->calls, (Calls{"UpdateFrame", "Render"}));
    EXPECT_TRUE(a->DeviceLost());

    device.AllowReset();
    a->calls.clear();
    clock.AdvanceMs(10);
    EXPECT_EQ(a->RenderFrame(), app::kOk);
    // A reset keeps the objects made by CreateDeviceObjects; only the restorable ones are let go
    // and made again.
    EXPECT_EQ(a->calls, (Calls{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_EQ(device.ResetCount(), 1u);

    a->calls.clear();
    clock.AdvanceMs(10);
    EXPECT_EQ(a->RenderFrame(), app::kOk);
    EXPECT_EQ(a->calls, (Calls{"UpdateFrame", "Render"}));
    EXPECT_FALSE(a->DeviceLost());
    // One successful present in all: the frame that lost the device does not count, and the pass
    // that reset it presented nothing.
    EXPECT_EQ(device.PresentCount(), 1u);
}

TEST_F(FrameworkTest, ThreePausesAndTwoResumesLeaveTheTimerStopped) {
    auto a = Created();
    // Pauses are counted, so three of them need three resumes. After two the application is still
    // inactive and the timer stands still.
    for (int i = 0; i < 3; ++i) a->Pause(true);
    a->Pause(false);
    a->Pause(false);
    EXPECT_FALSE(a->Active());
    const double t = Timer(TimerCommand::GetAppTime);
    clock.AdvanceMs(300);
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime), t);
    a->Pause(false);
    EXPECT_TRUE(a->Active());
    clock.AdvanceMs(300);
    // Only the 300 ms after the last resume are added; the 300 ms spent paused are left out.
    EXPECT_DOUBLE_EQ(Timer(TimerCommand::GetAppTime) - t, 0.3);
}

TEST_F(FrameworkTest, ErrorMessagesHaveTheirTextsAndAfterAFatalOneNothingShows) {
    auto a = Created();
    // The order of the cases matters. The last one is raised to a fatal error although it is
    // passed as a warning, and after a fatal error no further message is shown, so it has to come
    // at the end.
    struct Case {
        int32_t code;
        ErrorKind kind;
        std::string text;
        os::MessageIcon icon;
    } cases[] = {
        {app::kOutOfMemory, ErrorKind::Warning, "Not enough memory.", os::MessageIcon::Warning},
        {app::kFail, ErrorKind::ReferenceNotice,
         "Generic application error. Enable\ndebug output for detailed information.\n\nSwitching to the "
         "reference rasterizer,\na software device that implements the entire\nDirect3D feature set, but runs "
         "very slowly.",
         os::MessageIcon::Warning},
        {app::kDriverInternalError, ErrorKind::Warning,  // always fatal
         "A serious problem occured inside the display driver.\n\nThis game will now exit.", os::MessageIcon::Error},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // The code is handed back unchanged, so a caller can report an error and return it in one
        // statement.
        EXPECT_EQ(a->ShowErrorMessage(c.code, c.kind), c.code);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_EQ(boxes[0].caption, "D3D9 Application");
    }
    EXPECT_TRUE(a->CloseRequested());
    boxes.clear();
    a->ShowErrorMessage(app::kResetFailed, ErrorKind::Fatal);
    EXPECT_TRUE(boxes.empty());

    // A fresh application, since the first one has already had its fatal error. A silent failure
    // shows no box and asks for no close, even when passed as fatal.
    auto b = Created();
    b->ShowErrorMessage(app::kSilentFailure, ErrorKind::Fatal);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(b->CloseRequested());
}

TEST_F(FrameworkTest, AFatalErrorDuringAFrameEndsTheProgramAfterTheFrameWithoutDrawing) {
    auto a = Created();
    // The error is raised in the middle of UpdateFrame, which itself still returns success. The
    // frame must notice the close request on its own and skip Render and Present.
    a->onUpdateFrame = [&] { a->ShowErrorMessage(app::kMediaNotFound, ErrorKind::Fatal); };
    clock.AdvanceMs(10);
    a->calls.clear();
    EXPECT_EQ(a->RenderFrame(), app::kOk);
    // Nothing is torn down under the frame, and nothing is drawn or presented after the failure.
    EXPECT_EQ(a->calls, Calls{"UpdateFrame"});
    // The device outlives the frame that failed; the teardown is left to Run below.
    EXPECT_NE(a->Device(), nullptr);
    EXPECT_EQ(Headless(*a).PresentCount(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not load required media.\n\nThis game will now exit.");
    EXPECT_EQ(boxes[0].icon, os::MessageIcon::Error);

    a->calls.clear();
    a->onUpdateFrame = nullptr;
    EXPECT_EQ(a->Run(), 0);  // the loop closes before anything else
    EXPECT_EQ(a->calls, (Calls{"InvalidateDeviceObjects", "DestroyDeviceObjects", "Cleanup"}));
}

TEST_F(FrameworkTest, ASizeChangeResetsTheDeviceOnlyWhenTheClientSizeChanged) {
    auto a = Created();
    gfx::HeadlessDevice& device = Headless(*a);
    a->calls.clear();
    // The client area is already 800 x 600, so this message must not cost a reset.
    a->HandleMessage({events::Kind::SizeChanged, 0, 800, 600});
    EXPECT_EQ(device.ResetCount(), 0u);
    // The window's own size is changed along with the message, so both agree on 1024 x 700 when
    // the new back buffer size is taken.
    a->Window()->SetClientSize(1024, 700);
    a->HandleMessage({events::Kind::SizeChanged, 0, 1024, 700});
    EXPECT_EQ(device.ResetCount(), 1u);
    EXPECT_EQ(device.Params().backBufferWidth, 1024u);
    EXPECT_EQ(device.Params().backBufferHeight, 700u);
    EXPECT_EQ(a->calls, (Calls{"InvalidateDeviceObjects", "RestoreDeviceObjects"}));
    EXPECT_TRUE(a->Active());
}

TEST_F(FrameworkTest, TheLoopTakesTheWindowsMessagesBeforeItDrawsAndEndsOnTheCloseButton) {
    auto a = Created();
    // Starts as true so that the test also fails if the check during the sleep is never reached.
    bool activeWhileMinimised = true;
    a->onUpdateFrame = [&] {
        platform.queue->Post({events::Kind::Minimized});
        platform.queue->Post({events::Kind::Exposed});  // drawn while minimised, without a frame
        platform.queue->Post({events::Kind::Restored});
        platform.queue->Post({events::Kind::Close});
    };
    clock.onSleep = [&](uint32_t) {
        // With two of the four messages left, Minimized and Exposed have been taken and Restored
        // has not, so this is the moment when the application must be inactive.
        if (a->frames == 1 && platform.queue->Pending() == 2) activeWhileMinimised = a->Active();
    };
    a->calls.clear();
    EXPECT_EQ(a->Run(), 0);
    EXPECT_FALSE(activeWhileMinimised);
    EXPECT_EQ(a->frames, 1);
    // The second Render answers the Exposed message and has no UpdateFrame before it, so the game
    // does not advance while minimised.
    EXPECT_EQ(a->calls, (Calls{"UpdateFrame", "Render", "Render", "InvalidateDeviceObjects", "DestroyDeviceObjects",
                               "Cleanup"}));
    EXPECT_EQ(a->Window(), nullptr);
}

TEST_F(FrameworkTest, TheFullscreenModeComesFromTheSavedWidthAndHeight) {
    using gfx::DisplayMode;
    using gfx::Format;
    // One size appears with several rates and one width with several heights, so that size and
    // rate are tested separately. The 85 Hz mode has another format than the desktop's and is not
    // chosen even when the desktop runs at 85.
    const std::vector<DisplayMode> modes{
        {640, 480, 60, Format::X8R8G8B8},   {800, 600, 60, Format::X8R8G8B8},   {800, 600, 75, Format::X8R8G8B8},
        {1024, 768, 60, Format::X8R8G8B8},  {1024, 768, 75, Format::X8R8G8B8},  {1280, 960, 60, Format::X8R8G8B8},
        {1280, 960, 75, Format::X8R8G8B8},  {1280, 1024, 60, Format::X8R8G8B8}, {1024, 768, 85, Format::R5G6B5},
        {512, 384, 60, Format::X8R8G8B8},   // too small to be listed
    };
    // The size is settled first, then the rate: the desktop's if that size has it, otherwise the
    // highest. With 800 x 600 saved and a 75 Hz desktop the result is 800 x 600 at 75; with 1280 x
    // 960 and 85 Hz, which is not listed, it is 75 again.
    struct Case {
        const char* name;
        const char *width, *height;  // null: not saved
        uint32_t desktopRate;
        DisplayMode expected;
    } cases[] = {
        {"nothing saved: 1024 x 768 at the desktop's rate", nullptr, nullptr, 60, {1024, 768, 60, Format::X8R8G8B8}},
        {"the desktop's rate is not listed: the highest", nullptr, nullptr, 85, {1024, 768, 75, Format::X8R8G8B8}},
        {"the saved size", "800", "600", 75, {800, 600, 75, Format::X8R8G8B8}},
        {"a saved width of 0 counts as none", "0", "600", 60, {1024, 768, 60, Format::X8R8G8B8}},
        {"a size no mode has: the first mode", "1234", "999", 60, {640, 480, 60, Format::X8R8G8B8}},
        // A mode of the same width but another height does not replace the saved size.
        {"the saved size among others of its width", "1280", "960", 85, {1280, 960, 75, Format::X8R8G8B8}},
        {"only the width matches: a mode of that width", "1280", "720", 60, {1280, 1024, 60, Format::X8R8G8B8}},
    };
    for (const Case& c : cases) {
        // Configuration and settings are rebuilt for each case, so a width saved by one does not
        // reach the next.
        platform.config = gfx::HeadlessConfig::Standard();
        platform.config.adapters[0].modes = modes;
        platform.config.adapters[0].desktop = {1280, 1024, c.desktopRate, Format::X8R8G8B8};
        platform.settings = {};
        if (c.width) platform.settings.Set("width", c.width);
        if (c.height) platform.settings.Set("height", c.height);
        auto a = Created();
        EXPECT_EQ(a->Settings().fullscreenChoice.displayMode, c.expected) << c.name;
        // The saved size only prepares the fullscreen choice; the program still starts in a
        // window.
        EXPECT_TRUE(a->Settings().windowed) << c.name;
    }
}

TEST_F(FrameworkTest, ADeviceWithoutFloatRenderTargetsStartsWithEffectsUnsupported) {
    // Both flags start opposite to what is expected, so the checks prove that Create changed them.
    // The state is global and shared with other tests, which is why effectsUnsupported is cleared
    // again at the end.
    globalState.effectRendering = true;
    globalState.effectsUnsupported = false;
    platform.config.floatRenderTarget = false;
    auto a = Created();
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_TRUE(globalState.effectsUnsupported);
    globalState.effectsUnsupported = false;
}

TEST_F(FrameworkTest, TogglingFullscreenResetsTheDeviceAtTheChosenModeAndBack) {
    platform.settings.Set("width", "800");
    platform.settings.Set("height", "600");
    auto a = Created();
    // The menu is shown only while windowed, so it must disappear with the switch to fullscreen
    // and come back after it.
    a->GiveWindowAMenu();
    gfx::HeadlessDevice& device = Headless(*a);
    EXPECT_TRUE(a->MenuShown());

    EXPECT_EQ(a->ToggleFullscreen(), app::kOk);
    EXPECT_FALSE(a->Windowed());
    EXPECT_FALSE(a->MenuShown());
    EXPECT_EQ(a->Device(), &device);  // the same device, reset
    EXPECT_FALSE(device.Params().windowed);
    EXPECT_EQ(device.Params().backBufferWidth, 800u);
    EXPECT_EQ(device.Params().backBufferHeight, 600u);
    EXPECT_EQ(device.Params().refreshRate, 60u);
    EXPECT_TRUE(a->Active());

    a->Window()->SetClientSize(1024, 768);  // the window takes the mode's size while fullscreen
    a->HandleMessage({events::Kind::SizeChanged, 0, 1024, 768});
    // Still the one reset of the switch itself. A size message in fullscreen must not cause
    // another, or the back buffer would lose the chosen 800 x 600.
    EXPECT_EQ(device.ResetCount(), 1u);

    EXPECT_EQ(a->ToggleFullscreen(), app::kOk);
    EXPECT_TRUE(a->Windowed());
    EXPECT_TRUE(a->MenuShown());
    EXPECT_TRUE(device.Params().windowed);
    // The window returns to the size it had before the switch, not to the 1024 x 768 it was given
    // while fullscreen.
    EXPECT_EQ(a->Window()->ClientWidth(), 800u);
    EXPECT_EQ(device.ResetCount(), 2u);

    // Posted before the loop starts, so Run closes down; the menu is no longer shown after that.
    a->PostCommand(kCommandExit);
    EXPECT_EQ(a->Run(), 0);
    EXPECT_FALSE(a->MenuShown());
}

TEST_F(FrameworkTest, AFailedSwitchToFullscreenGoesBackToWindowedAndEndsTheProgram) {
    // A reset that fails (a default-pool texture is left), and a device without fullscreen modes.
    for (bool windowedOnly : {false, true}) {
        // Created() is not used here because both switches have to be set before Create runs.
        RecordingApp a;
        a.keepDefaultPoolTexture = !windowedOnly;
        if (windowedOnly) a.AllowWindowedOnly();
        platform.InstallIn(a);
        ASSERT_EQ(a.Create(), app::kOk);
        boxes.clear();
        // Both causes end the same way: the code for a failed reset, one fatal message, and
        // settings that say windowed again.
        EXPECT_EQ(a.ToggleFullscreen(), app::kResetFailed);
        EXPECT_TRUE(a.Windowed());
        EXPECT_TRUE(a.Settings().windowed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Could not reset the Direct3D device.\n\nThis game will now exit.");
        EXPECT_TRUE(a.CloseRequested());
        EXPECT_NE(a.Device(), nullptr);  // torn down by the loop, not under the caller
        // Run still returns 0 after the failure; it sees the close request and only tears down,
        // which removes the window.
        EXPECT_EQ(a.Run(), 0);
        EXPECT_EQ(a.Window(), nullptr);
    }
}

}  // namespace
