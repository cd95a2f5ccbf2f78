/*
 * Brings the application up, runs its message loop and takes it down again. CreateApplication
 * makes the driver, the device list, the window, the event queue, the settings, the scene and the
 * device in that order, because later steps use what earlier ones made. MessageLoop then handles
 * one message or tries one frame per pass until Close sets quitPosted_. The pause counter decides
 * whether the loop polls and draws or waits for messages.
 */
#include "shell/framework/d3d_application.h"

#include <algorithm>

#include "platform/os/message_box.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "shell/timer.h"

AppPlatform DefaultAppPlatform() {
    AppPlatform p;
    p.createDriver = [](std::string* error) { return gfx::CreateDriver(gfx::Backend::Auto, error); };
    p.createEvents = [](gfx::Window& window) -> std::unique_ptr<events::Queue> {
        // A null SDL queue falls through to the headless one, so the application still gets a
        // queue to read from.
        if (auto queue = events::CreateSdlQueue(window.NativeHandle())) return queue;
        return std::make_unique<events::HeadlessQueue>();
    };
    return p;
}

uint32_t FrameLimiterSleepMs(double elapsedSeconds) {
    // 0.01 as the single-precision constant lies just below it: a pass that took nothing sleeps 9.
    constexpr double kPass = 0.01f;
    // Keeps the difference below from going negative: a pass of 0.025 s would give -15, which
    // cannot be converted to an unsigned value. A pass of 0.004 s gives just under 6 and is cut to
    // 5.
    if (elapsedSeconds >= kPass) return 0;
    return uint32_t((kPass - elapsedSeconds) * 1000);
}

// Software vertex processing passes whatever the caps say. With the hardware or mixed flag, a
// vertexShaderVersion below 0x100 is still accepted if there are at least two blend matrices and
// directional lights.
int32_t CheckProgramDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags) {
    if (behaviourFlags & kPureDevice) return app::kFail;
    if ((behaviourFlags & (kHardwareVertexProcessing | kMixedVertexProcessing)) && caps.vertexShaderVersion < 0x100 &&
        (caps.maxVertexBlendMatrices < 2 || !caps.directionalLights))
        return app::kFail;
    return app::kOk;
}

// Starts with one pause outstanding, which CreateApplication releases at the end of a successful
// start-up. Inside a constructor the base version of the virtual Pause runs, not an override.
D3DApplication::D3DApplication() { Pause(true); }

D3DApplication::~D3DApplication() {
    // The device goes before the window it draws into, the window before the driver.
    device_.reset();
    events_.reset();
    window_.reset();
    driver_.reset();
}

int32_t D3DApplication::CheckDeviceCaps(const gfx::DeviceCaps&, uint32_t, gfx::Format, gfx::Format) {
    return app::kOk;
}

int32_t D3DApplication::Create() { return CreateApplication(nullptr); }

int32_t D3DApplication::CreateWithMenu(const std::function<bool(gfx::Window&)>& attachMenu) {
    return CreateApplication(&attachMenu);
}

int32_t D3DApplication::CreateApplication(const std::function<bool(gfx::Window&)>* attachMenu) {
    std::string error;
    driver_ = platform.createDriver(&error);
    if (!driver_) {
        if (!fatalShown_) ShowErrorMessage(app::kNoDirect3D, ErrorKind::Fatal);
        return app::kNoDirect3D;
    }

    enumeration_.driver = driver_.get();
    // Enumerate calls this back for each vertex processing mode it considers, so a derived
    // CheckDeviceCaps decides which modes are listed. A negative code refuses the mode.
    enumeration_.confirm = [this](const gfx::DeviceCaps& caps, VertexProcessing vp, gfx::Format adapterFormat,
                                  gfx::Format backBufferFormat) {
        return CheckDeviceCaps(caps, BehaviourFlagsOf(vp), adapterFormat, backBufferFormat) >= 0;
    };
    int32_t code = enumeration_.Enumerate();

    if (!app::Failed(code) && !window_) {
        window_ = driver_->CreateWindow({title_, creationWidth_, creationHeight_}, &error);
        if (!window_) code = app::kNoWindow;
        if (window_ && attachMenu) {
            hasMenu_ = (*attachMenu)(*window_);
            // The window exists at this point, so the fatal message below requests a close and
            // Close releases the window.
            if (!hasMenu_) code = app::kNoWindow;
        }
    }
    if (!app::Failed(code)) {
        if (!events_) events_ = platform.createEvents(*window_);
        SaveClientSize();
        code = ChooseInitialSettings();
        if (!app::Failed(code)) {
            Timer(TimerCommand::Start);
            code = InitializeScene();
        }
        if (!app::Failed(code)) code = Initialize3DEnvironment();
        if (!app::Failed(code)) {
            Pause(false);
            return app::kOk;
        }
    }
    // A failure before the window exists sets no close request, and then only the driver is
    // released below.
    code = ShowErrorMessage(code, ErrorKind::Fatal);
    // Nothing of the start-up is running any more: the close the message asked for happens now.
    if (closeRequested_) Close();
    driver_.reset();
    return code;
}

int D3DApplication::Run() { return MessageLoop(true); }

int D3DApplication::MessageLoop(bool limitFrameRate) {
    if (!events_) return exitCode_;
    events::Message message;
    while (!quitPosted_) {
        // A pending close comes before messages and frames, so nothing more is drawn once it has
        // been requested.
        if (closeRequested_) {
            Close();
        } else if (active_ ? events_->Poll(message) : events_->Wait(message)) {
            HandleMessage(message);
        } else {
            // Pauses between attempts while the device is lost, so the loop does not spin at full
            // speed.
            if (deviceLost_) os::Sleep(100);
            if (active_ && app::Failed(RenderFrame())) Close();
        }
        if (limitFrameRate) LimitFrameRate();
    }
    return exitCode_;
}

void D3DApplication::LimitFrameRate() {
    // The first pass has no predecessor to measure from, so it counts as having taken almost no
    // time.
    if (!limiterSet_) {
        limiterPrevious_ = Timer(TimerCommand::GetAbsoluteTime);
        limiterSet_ = true;
    }
    const double now = Timer(TimerCommand::GetAbsoluteTime);
    if (uint32_t ms = FrameLimiterSleepMs(now - limiterPrevious_)) os::Sleep(ms);
    // The clock is read again after the sleep, so the next pass is not charged for the time slept
    // here.
    limiterPrevious_ = Timer(TimerCommand::GetAbsoluteTime);
}

// Pauses nest: the constructor makes the count 1, start-up brings it to 0, minimizing makes it 1
// again. The timer stops only on the step from 0 to 1. Each Pause(true) needs exactly one
// Pause(false), since a count of -1 also leaves the application inactive.
void D3DApplication::Pause(bool pause) {
    pauseCount_ += pause ? 1 : -1;
    active_ = pauseCount_ == 0;
    if (pause && pauseCount_ == 1 && frameMoving_) Timer(TimerCommand::Stop);
    if (pauseCount_ == 0 && frameMoving_) Timer(TimerCommand::Start);
}

int32_t D3DApplication::UpdateFrameStats() {
    ++statsFrames_;
    const double now = Timer(TimerCommand::GetAbsoluteTime);
    // The rate is an average over the time since the last update: 120 frames in 1.2 seconds give
    // 100 fps.
    if (now - statsLastTime_ > 1.0) {
        fps_ = float(double(statsFrames_) / (now - statsLastTime_));
        statsLastTime_ = now;
        statsFrames_ = 0;
    }
    const gfx::Format modeFormat = settings_.Current().displayMode.format;
    // The text changes once a second, or with the device: it is built only then.
    const StatsKey key{fps_,
                       backBufferDesc_.width,
                       backBufferDesc_.height,
                       modeFormat,
                       backBufferDesc_.format,
                       enumeration_.usesDepthBuffer ? settings_.Current().depthStencilFormat : gfx::Format::Unknown,
                       presentParams_.multiSampleType,
                       true};
    // The stored key starts with built false, so the first call cannot match it and builds the
    // text.
    if (key == statsKey_) return app::kOk;
    statsKey_ = key;
    std::string formatText = modeFormat == backBufferDesc_.format
                                 ? D3DFormatToString(modeFormat, false)
                                 : "backbuf " + D3DFormatToString(backBufferDesc_.format, false) + ", adapter " +
                                       D3DFormatToString(modeFormat, false);
    std::string depthText;
    if (enumeration_.usesDepthBuffer)
        depthText = " (" + D3DFormatToString(settings_.Current().depthStencilFormat, false) + ")";
    std::string multiSampleText;
    const uint32_t ms = presentParams_.multiSampleType;
    if (ms == 1)
        multiSampleText = " (Nonmaskable Multisample)";
    else if (ms >= 2 && ms <= 16)
        multiSampleText = os::FormatC(" (%ux Multisample)", ms);
    // A typical result is "60.00 fps (800x600), X8R8G8B8 (D24S8)".
    const std::string text = os::FormatC("%.02f fps (%dx%d), %s%s%s", fps_, int(backBufferDesc_.width),
                                         int(backBufferDesc_.height), formatText.c_str(), depthText.c_str(),
                                         multiSampleText.c_str());
    // copy writes no terminator, so one of the 90 bytes is kept for it: a text of 100 characters
    // is cut to 89, with the zero at index 89.
    text.copy(frameStats_, sizeof(frameStats_) - 1);
    frameStats_[std::min(text.size(), sizeof(frameStats_) - 1)] = '\0';
    return app::kOk;
}

void D3DApplication::HandleMessage(const events::Message& message) {
    using events::Kind;
    switch (message.kind) {
        case Kind::Minimized:
            if (clipCursorWhenFullscreen_ && !windowed_ && window_) window_->SetCursorClipped(false);
            Pause(true);
            minimized_ = true;
            maximized_ = false;
            break;
        case Kind::Maximized:
            // A minimized window can be maximized directly, and the pause taken when it was
            // minimized has to be released here too.
            if (minimized_) Pause(false);
            minimized_ = false;
            maximized_ = true;
            HandleSizeChange();
            break;
        case Kind::Restored:
            // Minimized clears maximized_ and Maximized clears minimized_, so at most one branch
            // applies. With neither flag set the message changes nothing.
            if (maximized_) {
                maximized_ = false;
                HandleSizeChange();
            } else if (minimized_) {
                Pause(false);
                minimized_ = false;
                HandleSizeChange();
            }
            break;
        case Kind::SizeChanged:
            // The end of a drag. While fullscreen the back buffer has the display mode's size.
            if (windowed_) HandleSizeChange();
            break;
        case Kind::Exposed:
            // Repaints a paused window from the existing scene without updating it. While active,
            // the loop draws frames anyway.
            if (device_ && !active_ && windowed_ && deviceObjectsInited_ && deviceObjectsRestored_ &&
                !closeRequested_) {
                Render();
                device_->Present();
            }
            break;
        case Kind::Close:
        case Kind::Quit:
            Close();
            break;
        case Kind::Command:
            if (message.command == kCommandExit) Close();
            break;
        case Kind::FocusGained:
        case Kind::FocusLost:
        case Kind::MouseMove:
            break;
    }
}

void D3DApplication::Close() {
    closeRequested_ = false;
    // Makes a second call harmless, so the cleanup operations run once even if several close
    // messages arrive.
    if (quitPosted_) return;
    Cleanup3DEnvironment();
    Cleanup();
    hasMenu_ = menuSaved_ = false;
    window_.reset();
    driver_.reset();
    quitPosted_ = true;
    exitCode_ = 0;
}

void D3DApplication::PostCommand(uint32_t command) {
    if (events_) events_->PostCommand(command);
}

int32_t D3DApplication::ShowErrorMessage(int32_t code, ErrorKind kind) {
    if (fatalShown_) return code;
    if (code == app::kSilentFailure) return code;
    std::string text = app::ErrorText(code);
    // A driver internal error is treated as fatal whatever kind the caller passed.
    if (kind == ErrorKind::Fatal || code == app::kDriverInternalError) {
        text += "\n\nThis game will now exit.";
        fatalShown_ = true;
        os::MessageBox(title_, text, os::MessageIcon::Error);
        if (window_) RequestClose();
    } else if (kind == ErrorKind::ReferenceNotice) {
        text +=
            "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D "
            "feature set, but runs very slowly.";
        os::MessageBox(title_, text, os::MessageIcon::Warning);
    } else {
        os::MessageBox(title_, text, os::MessageIcon::Warning);
    }
    return code;
}

// Needs an existing window; start-up calls it after the window and its menu bar are in place.
void D3DApplication::SaveClientSize() {
    clientWidth_ = window_->ClientWidth();
    clientHeight_ = window_->ClientHeight();
}
