// The base of both programs' application objects: it owns the window "D3D Window" with its
// messages, the graphics driver and device, the start-up sequence, the message loop with its
// frame limiter, the pause counter, the frame statistics and the error messages, and the device's
// life: the choice of adapter, device and mode, creation, loss, reset, size changes and the switch
// between windowed and fullscreen. A derived class fills the sixteen virtual operations; the scene,
// the game and the editor hang off them.
//
// Fatal failures do not tear anything down where they happen: ShowErrorMessage asks for the
// window to close, the frame in progress stops before it draws or presents, and the loop (or
// Create, at its end) closes the window once the caller that failed has returned.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/events/events.h"
#include "platform/gfx/device.h"
#include "platform/gfx/driver.h"
#include "platform/gfx/resource.h"
#include "platform/os/settings.h"
#include "shell/framework/app_codes.h"
#include "shell/framework/device_enumeration.h"

// Behaviour flags a device is created with.
enum BehaviourFlags : uint32_t {
    kSoftwareVertexProcessing = 1u << 0,
    kMixedVertexProcessing = 1u << 1,
    kHardwareVertexProcessing = 1u << 2,
    kPureDevice = 1u << 3,
};
uint32_t BehaviourFlagsOf(VertexProcessing vertexProcessing);

// The command the game posts to its window to end itself.
inline constexpr uint32_t kCommandExit = 40006;

enum class ErrorKind { Warning = 0, Fatal = 1, ReferenceNotice = 2 };

// One half of the device settings: what a windowed or a fullscreen device is made with.
struct DeviceChoice {
    const AdapterRecord* adapter = nullptr;  // records of the enumeration
    const DeviceRecord* device = nullptr;
    const DeviceComboRecord* combo = nullptr;
    gfx::DisplayMode displayMode;
    gfx::Format depthStencilFormat = gfx::Format::Unknown;
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    VertexProcessing vertexProcessing = VertexProcessing::Software;
    gfx::PresentInterval presentInterval = gfx::PresentInterval::Default;
};

struct DeviceSettings {
    bool windowed = true;  // which half is current
    DeviceChoice windowedChoice;
    uint32_t windowWidth = 0, windowHeight = 0;
    DeviceChoice fullscreenChoice;

    DeviceChoice& Current() { return windowed ? windowedChoice : fullscreenChoice; }
    const DeviceChoice& Current() const { return windowed ? windowedChoice : fullscreenChoice; }
};

// Where the framework gets its platform services. The defaults are the real ones; tests put the
// headless back ends here before Create.
struct AppPlatform {
    std::function<std::unique_ptr<gfx::Driver>(std::string* error)> createDriver;
    std::function<std::unique_ptr<events::Queue>(gfx::Window& window)> createEvents;
    // The settings the saved resolution is read from; null reads the settings file.
    os::SettingsStore* settings = nullptr;
};
AppPlatform DefaultAppPlatform();

class D3DApplication {
public:
    D3DApplication();
    virtual ~D3DApplication();
    D3DApplication(const D3DApplication&) = delete;
    D3DApplication& operator=(const D3DApplication&) = delete;

    // --- The virtual operations, in their fixed order.
    virtual int32_t AdjustWindowForChange();
    virtual int32_t UpdateFrameStats();
    // 0 or more accepts the device.
    virtual int32_t CheckDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags, gfx::Format adapterFormat,
                                    gfx::Format backBufferFormat);
    virtual int32_t InitializeScene() { return app::kOk; }
    virtual int32_t CreateDeviceObjects() { return app::kOk; }
    virtual int32_t RestoreDeviceObjects() { return app::kOk; }
    virtual int32_t UpdateFrame() { return app::kOk; }
    virtual int32_t Render() { return app::kOk; }
    virtual int32_t InvalidateDeviceObjects() { return app::kOk; }
    virtual int32_t DestroyDeviceObjects() { return app::kOk; }
    virtual int32_t Cleanup() { return app::kOk; }
    // Start-up: driver, enumeration, window, settings, timer, scene, device. 0 on success.
    virtual int32_t Create();
    // The message loop with the frame limiter; returns the exit code once the window has closed.
    virtual int Run();
    // Create for a window with a menu bar: `attachMenu` is given the new window before anything
    // is sized by it and puts the menu bar on it (the window keeps its client size). When it
    // fails, start-up fails as when the window cannot be made.
    int32_t CreateWithMenu(const std::function<bool(gfx::Window&)>& attachMenu);
    // Run without the frame limiter: frames as often as the device presents them.
    int RunWithoutFrameLimit() { return MessageLoop(false); }
    virtual void HandleMessage(const events::Message& message);
    // Counted: the application is active while no pause is outstanding.
    virtual void Pause(bool pause);

    // --- Device life.
    int32_t ChooseInitialSettings();
    bool ChooseWindowedMode(bool requireHal, bool requireRef);
    bool ChooseFullscreenMode(bool requireHal, bool requireRef);
    void BuildPresentParamsFromSettings();
    int32_t Initialize3DEnvironment();
    void Cleanup3DEnvironment();
    int32_t Reset3DEnvironment();
    // One frame: update, render, present; holds a lost device until it can be reset.
    int32_t RenderFrame();
    int32_t HandleSizeChange();
    int32_t ToggleFullscreen();

    // Shows the message of `code` (not after a fatal one); a fatal message asks for the window
    // to close. Returns the code.
    int32_t ShowErrorMessage(int32_t code, ErrorKind kind);
    // Closes the window once the caller in progress has returned (the loop does it).
    void RequestClose() { closeRequested_ = true; }
    // Posts a command to the window, as the game does to end itself; safe from any thread.
    void PostCommand(uint32_t command);

    // --- For the objects above the framework.
    gfx::Window* Window() const { return window_.get(); }
    gfx::Driver* Driver() const { return driver_.get(); }
    gfx::Device* Device() const { return device_.get(); }
    events::Queue* Events() const { return events_.get(); }
    const DeviceEnumeration& Enumeration() const { return enumeration_; }
    const DeviceSettings& Settings() const { return settings_; }
    const gfx::PresentParams& PresentParams() const { return presentParams_; }
    const gfx::SurfaceDesc& BackBufferDesc() const { return backBufferDesc_; }
    const char* FrameStats() const { return frameStats_; }
    const std::string& DeviceStats() const { return deviceStats_; }
    const std::string& Title() const { return title_; }
    bool Windowed() const { return windowed_; }
    bool Active() const { return active_; }
    bool DeviceLost() const { return deviceLost_; }
    bool CloseRequested() const { return closeRequested_; }
    // The window has a menu bar that is shown (the editor's; hidden while fullscreen).
    bool MenuShown() const { return hasMenu_ && !menuSaved_; }
    double AppTime() const { return time_; }
    double ElapsedTime() const { return elapsedTime_; }
    float FramesPerSecond() const { return fps_; }
    uint32_t CreationWidth() const { return creationWidth_; }
    uint32_t CreationHeight() const { return creationHeight_; }

    AppPlatform platform = DefaultAppPlatform();

protected:
    // Takes the window's messages (waiting for them while inactive) and, when none is waiting,
    // draws a frame, until the window has closed; with `limitFrameRate` every pass is stretched to
    // 10 ms. Returns the exit code.
    int MessageLoop(bool limitFrameRate);
    // What WM_CLOSE does: the device and its objects, the driver, Cleanup, the menu and the
    // window go, and the loop ends with exit code 0.
    void Close();
    // The start-up of Create, with the menu bar attached to the window when `attachMenu` is set.
    int32_t CreateApplication(const std::function<bool(gfx::Window&)>* attachMenu);
    // Sleeps out the rest of 10 ms since the previous pass of the loop.
    void LimitFrameRate();
    // The window's client size as it was last taken.
    void SaveClientSize();

    DeviceEnumeration enumeration_;
    DeviceSettings settings_;

    bool windowed_ = true;
    bool active_ = false;
    bool deviceLost_ = false;
    bool minimized_ = false;
    bool maximized_ = false;
    bool ignoreSizeChanges_ = false;
    bool deviceObjectsInited_ = false;
    bool deviceObjectsRestored_ = false;
    bool frameMoving_ = true;
    bool singleStep_ = false;

    std::unique_ptr<gfx::Driver> driver_;
    std::unique_ptr<gfx::Window> window_;
    std::unique_ptr<events::Queue> events_;
    std::unique_ptr<gfx::Device> device_;
    bool hasMenu_ = false;    // the window was created with a menu
    bool menuSaved_ = false;  // the menu is taken off while fullscreen
    gfx::DeviceCaps caps_;
    gfx::SurfaceDesc backBufferDesc_;
    uint32_t behaviourFlags_ = 0;
    uint32_t clientWidth_ = 0, clientHeight_ = 0;  // the windowed client area

    double time_ = 0, elapsedTime_ = 0;  // seconds
    float fps_ = 0;
    std::string deviceStats_;
    char frameStats_[90] = {};
    std::string title_ = "D3D9 Application";
    uint32_t creationWidth_ = 800, creationHeight_ = 600;
    bool clipCursorWhenFullscreen_ = true;
    bool startFullscreen_ = false;

    gfx::PresentParams presentParams_;

private:
    int pauseCount_ = 0;
    bool fatalShown_ = false;
    bool closeRequested_ = false;
    bool quitPosted_ = false;
    int exitCode_ = 0;
    double limiterPrevious_ = 0;
    bool limiterSet_ = false;
    uint32_t statsFrames_ = 0;
    // What the frame statistics text was last built from.
    struct StatsKey {
        float fps = 0;
        uint32_t width = 0, height = 0;
        gfx::Format modeFormat{}, backBufferFormat{}, depthFormat{};
        uint32_t multiSample = 0;
        bool built = false;
        bool operator==(const StatsKey&) const = default;
    };
    StatsKey statsKey_;
    double statsLastTime_ = 0;
};

// The device test both programs make: no pure device, and hardware or mixed vertex processing only
// with vertex shaders or two blend matrices and directional lights.
int32_t CheckProgramDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags);

// The whole milliseconds the frame limiter sleeps after a pass that took `elapsedSeconds`.
uint32_t FrameLimiterSleepMs(double elapsedSeconds);
