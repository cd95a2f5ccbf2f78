// The device half of D3DApplication: settings from the enumeration and the saved resolution,
// present parameters, creation, reset after loss or a size change, one frame, and the switch
// between windowed and fullscreen.
#include <algorithm>

#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "shell/framework/d3d_application.h"
#include "shell/global_state.h"
#include "shell/timer.h"

// PureHardware adds the pure bit to the hardware bit, so a test for hardware processing also holds
// for a pure device. A caller that tells the two apart has to test the pure bit first.
uint32_t BehaviourFlagsOf(VertexProcessing vp) {
    switch (vp) {
        case VertexProcessing::Software: return kSoftwareVertexProcessing;
        case VertexProcessing::Mixed: return kMixedVertexProcessing;
        case VertexProcessing::Hardware: return kHardwareVertexProcessing;
        case VertexProcessing::PureHardware: return kHardwareVertexProcessing | kPureDevice;
    }
    return kSoftwareVertexProcessing;
}

namespace {

// The combo chosen so far, with the records it belongs to.
struct Pick {
    // These point into the enumeration's own records and own nothing. Filling the enumeration anew
    // would leave them dangling, and with them the choices in the settings that are copied from
    // here.
    const AdapterRecord* adapter = nullptr;
    const DeviceRecord* device = nullptr;
    const DeviceComboRecord* combo = nullptr;
};

// Calls `visit` with every combo of the allowed device types, in the enumeration's order, until
// it returns true.
template <typename Visit>
void ForEachCombo(const DeviceEnumeration& enumeration, bool requireHal, bool requireRef, Visit&& visit) {
    // The return in the innermost loop ends the whole walk, not just one device's combos. With
    // both requirements set, no device type passes and `visit` is not called.
    for (const auto& adapter : enumeration.adapters)
        for (const auto& device : adapter->devices) {
            if (requireHal && device->deviceType != gfx::DeviceType::Hal) continue;
            if (requireRef && device->deviceType != gfx::DeviceType::Reference) continue;
            for (const auto& combo : device->combos)
                if (visit(Pick{adapter.get(), device.get(), combo.get()})) return;
        }
}

// The first entry of each of the combo's lists, as the framework always takes them.
void FillFromCombo(DeviceChoice& choice, const DeviceComboRecord& combo, bool usesDepthBuffer) {
    // front() on an empty vector is undefined, so the lists read here must have an entry. The
    // depth list is read only when a depth buffer is used; otherwise the choice keeps the depth
    // format it had.
    if (usesDepthBuffer) choice.depthStencilFormat = combo.depthStencilFormats.front();
    choice.multiSampleType = combo.multiSampleTypes.front();
    choice.multiSampleQuality = 0;
    choice.vertexProcessing = combo.vertexProcessing.front();
    choice.presentInterval = combo.presentIntervals.front();
}

// The saved resolution: "width" and "height" as the C library's atoi reads them, 1024 x 768 when
// no width is saved.
void SavedResolution(os::SettingsStore* store, uint32_t& width, uint32_t& height) {
    // Without a store from the platform, the default settings file is opened for the length of
    // this call; `file` keeps it alive while `store` points to it.
    std::unique_ptr<os::SettingsStore> file;
    if (!store) {
        file = std::make_unique<os::FileSettingsStore>(os::DefaultSettingsPath());
        store = file.get();
    }
    std::string w, h;
    store->Get("width", w);
    store->Get("height", h);
    width = uint32_t(os::AtoI(w));
    height = uint32_t(os::AtoI(h));
    // Only the width decides, and the default replaces both numbers: no width with a height of 600
    // gives 1024 x 768. A width of 800 without a height stays 800 x 0, which can then match modes
    // by width alone.
    if (width == 0) {
        width = 1024;
        height = 768;
    }
}

}  // namespace

// Both searches set settings_.windowed when they succeed, so their order matters: the windowed one
// runs last and wins when both find something, unless a fullscreen start was asked for. A failed
// search leaves its half of the settings untouched.
int32_t D3DApplication::ChooseInitialSettings() {
    const bool fullscreenFound = ChooseFullscreenMode(false, false);
    const bool windowedFound = ChooseWindowedMode(false, false);
    if (startFullscreen_ && fullscreenFound) settings_.windowed = false;
    if (!windowedFound && fullscreenFound) settings_.windowed = false;
    if (!fullscreenFound && !windowedFound) return app::kNoCompatibleDevices;
    return app::kOk;
}

// Fills the windowed half of the settings from the combos that match the first adapter's current
// desktop format, and selects windowed as a side effect. With no match it returns false before
// writing anything.
bool D3DApplication::ChooseWindowedMode(bool requireHal, bool requireRef) {
    gfx::AdapterInfo adapter0;
    if (!driver_->GetAdapter(0, adapter0)) return false;
    const gfx::DisplayMode desktop = adapter0.desktop;

    // A hardware combo whose back buffer has the desktop's format ends the search.
    Pick best;
    ForEachCombo(enumeration_, requireHal, requireRef, [&](const Pick& p) {
        if (!p.combo->windowed || p.combo->adapterFormat != desktop.format) return false;
        const bool hal = p.combo->deviceType == gfx::DeviceType::Hal;
        const bool exact = hal && p.combo->backBufferFormat == p.combo->adapterFormat;
        // A combo is taken when there is none yet, when it is the first hardware one after a
        // non-hardware one, or when it is exact. An inexact hardware combo therefore does not
        // displace an earlier hardware combo, and the enumeration's order settles ties.
        if (!best.combo || (best.combo->deviceType != gfx::DeviceType::Hal && hal) || exact) best = p;
        return exact;
    });
    if (!best.combo) return false;
    DeviceChoice& c = settings_.windowedChoice;
    c.adapter = best.adapter;
    c.device = best.device;
    c.combo = best.combo;
    c.displayMode = desktop;
    settings_.windowWidth = clientWidth_;
    settings_.windowHeight = clientHeight_;
    FillFromCombo(c, *best.combo, enumeration_.usesDepthBuffer);
    settings_.windowed = true;
    return true;
}

// Works in two stages: first the best fullscreen combo over the adapters, then a display mode of
// that combo's adapter. It selects fullscreen in the settings as a side effect.
bool D3DApplication::ChooseFullscreenMode(bool requireHal, bool requireRef) {
    // Hardware first, then the desktop's format; a hardware combo with the desktop's format for
    // both adapter and back buffer ends the search.
    Pick chosen;
    // The desktop mode of the chosen combo's adapter, replaced together with `chosen`. Adapters
    // can have different desktops, so the format test on the chosen combo and the later
    // refresh-rate test must use this one, not that of the adapter being visited.
    gfx::DisplayMode bestDesktop;
    ForEachCombo(enumeration_, requireHal, requireRef, [&](const Pick& p) {
        if (p.combo->windowed) return false;
        gfx::AdapterInfo info;
        driver_->GetAdapter(p.adapter->ordinal, info);
        const bool hal = p.combo->deviceType == gfx::DeviceType::Hal;
        const bool desktopFormat = p.combo->adapterFormat == info.desktop.format;
        const bool exact = hal && desktopFormat && p.combo->backBufferFormat == p.combo->adapterFormat;
        const bool takenHal = chosen.combo && chosen.combo->deviceType == gfx::DeviceType::Hal;
        const bool takenDesktopFormat = chosen.combo && chosen.combo->adapterFormat == bestDesktop.format;
        // For example, a reference combo comes first and is taken; a hardware combo in another
        // format replaces it; a hardware combo in the desktop's format replaces that; one whose
        // back buffer has this format too is taken and ends the walk.
        if (!chosen.combo || (hal && !takenHal) || (hal && desktopFormat && !takenDesktopFormat) || exact) {
            chosen = p;
            bestDesktop = info.desktop;
        }
        return exact;
    });
    if (!chosen.combo) return false;
    const DeviceComboRecord* best = chosen.combo;

    uint32_t width = 0, height = 0;
    SavedResolution(platform.settings, width, height);

    // The saved size at the desktop's refresh rate, else at its highest rate, else a mode of the
    // saved width, else the first mode. A mode of the saved width only replaces a candidate that
    // does not have the saved size already.
    gfx::DisplayMode candidate;
    bool haveCandidate = false;
    for (const gfx::DisplayMode& mode : chosen.adapter->modes) {
        // The mode has to go with the combo picked above, so modes in another adapter format do
        // not count, even at the saved size.
        if (mode.format != best->adapterFormat) continue;
        const bool wantedSize = mode.width == width && mode.height == height;
        const bool candidateWanted = haveCandidate && candidate.width == width && candidate.height == height;
        if (wantedSize && mode.refreshRate == bestDesktop.refreshRate) {
            candidate = mode;
            haveCandidate = true;
            break;
        }
        // Take a saved size of 1024 x 768, a 75 Hz desktop and the modes 800 x 600 at 60, 1024 x
        // 600 at 60, and 1024 x 768 at 60 and 85. Each replaces the one before: as first mode, by
        // width, by size, by higher rate. The result is 85 Hz; a 1024 x 768 mode at 75 would have
        // ended the loop. Among modes that match by width alone, the last one stays.
        if ((wantedSize && (!candidateWanted || mode.refreshRate > candidate.refreshRate)) ||
            (mode.width == width && !candidateWanted) || !haveCandidate) {
            candidate = mode;
            haveCandidate = true;
        }
    }

    DeviceChoice& c = settings_.fullscreenChoice;
    c.adapter = chosen.adapter;
    c.device = chosen.device;
    c.combo = best;
    c.displayMode = candidate;
    FillFromCombo(c, *best, enumeration_.usesDepthBuffer);
    settings_.windowed = false;

    // The effect needs a 32-bit float texture that can be rendered to. Without one, the shared
    // flags turn effect drawing off and record that it is unsupported; the fullscreen choice
    // itself still succeeds.
    if (!driver_->CheckDeviceFormat(best->adapterOrdinal, best->deviceType, best->adapterFormat,
                                    gfx::kUsageRenderTarget, gfx::ResourceKind::Texture, gfx::Format::R32F)) {
        globalState.effectRendering = false;
        globalState.effectsUnsupported = true;
    }
    return true;
}

// Needs a current choice with a combo, which it dereferences without a test; ToggleFullscreen
// checks this before it calls here.
void D3DApplication::BuildPresentParamsFromSettings() {
    const DeviceChoice& c = settings_.Current();
    gfx::PresentParams& pp = presentParams_;
    pp.windowed = settings_.windowed;
    pp.backBufferCount = 1;
    pp.multiSampleType = c.multiSampleType;
    pp.multiSampleQuality = c.multiSampleQuality;
    pp.autoDepthStencil = enumeration_.usesDepthBuffer;
    if (enumeration_.usesDepthBuffer) pp.autoDepthStencilFormat = c.depthStencilFormat;
    pp.backBufferFormat = c.combo->backBufferFormat;
    pp.interval = c.presentInterval;
    // A window's back buffer follows its client area and leaves the refresh rate to the desktop
    // with 0. Fullscreen takes size and rate from the chosen display mode.
    if (settings_.windowed) {
        pp.backBufferWidth = clientWidth_;
        pp.backBufferHeight = clientHeight_;
        pp.refreshRate = 0;
    } else {
        pp.backBufferWidth = c.displayMode.width;
        pp.backBufferHeight = c.displayMode.height;
        pp.refreshRate = c.displayMode.refreshRate;
    }
}

// Each pass builds a device from the current settings and returns once its objects are restored. A
// failed hardware device can bring one more pass, on a reference device; that one is not hardware,
// so a second failure returns its code and the loop ends.
int32_t D3DApplication::Initialize3DEnvironment() {
    for (;;) {
        const DeviceChoice& c = settings_.Current();
        const AdapterRecord& adapter = *c.adapter;
        const DeviceRecord& device = *c.device;
        // Set before the next call, which reads windowed_ to decide about the menu.
        windowed_ = settings_.windowed;
        AdjustWindowForChange();
        BuildPresentParamsFromSettings();

        if (device.caps.nullReference) ShowErrorMessage(app::kNullReferenceDevice, ErrorKind::Warning);

        behaviourFlags_ = BehaviourFlagsOf(c.vertexProcessing);
        std::string error;
        device_ = driver_->CreateDevice(adapter.ordinal, device.deviceType, *window_, presentParams_, &error);
        int32_t code = device_ ? app::kOk : app::kFail;
        if (device_) {
            if (windowed_) window_->SetClientSize(clientWidth_, clientHeight_);
            caps_ = device_->Caps();
            deviceStats_ = device.deviceType == gfx::DeviceType::Hal         ? "HAL"
                           : device.deviceType == gfx::DeviceType::Reference ? "REF"
                                                                             : "SW";
            const bool hal = device.deviceType == gfx::DeviceType::Hal;
            // The pure bit is tested first because a pure device has the hardware bit as well. A
            // hardware device ends up as, for instance, "HAL (hw vp): " and the adapter's
            // description; other types get "simulated" and no description.
            if (behaviourFlags_ & kPureDevice)
                deviceStats_ += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
            else if (behaviourFlags_ & kHardwareVertexProcessing)
                deviceStats_ += hal ? " (hw vp)" : " (simulated hw vp)";
            else if (behaviourFlags_ & kMixedVertexProcessing)
                deviceStats_ += hal ? " (mixed vp)" : " (simulated mixed vp)";
            else
                deviceStats_ += " (sw vp)";
            if (hal) deviceStats_ += ": " + adapter.identifier.description;
            // The description comes from the adapter and can be long, so the whole text is cut to
            // 89 characters.
            if (deviceStats_.size() > 89) deviceStats_.resize(89);
            backBufferDesc_ = device_->GetBackBuffer()->Desc();
            if (clipCursorWhenFullscreen_) window_->SetCursorClipped(!windowed_);

            code = CreateDeviceObjects();
            // The flags are set only after a step succeeds, and Cleanup3DEnvironment undoes only
            // flagged steps. A step that fails halfway is therefore undone here directly:
            // DestroyDeviceObjects after a failed creation, InvalidateDeviceObjects after a failed
            // restore. In the second case the cleanup below still destroys the created objects.
            if (app::Failed(code)) {
                DestroyDeviceObjects();
            } else {
                deviceObjectsInited_ = true;
                code = RestoreDeviceObjects();
                if (!app::Failed(code)) {
                    deviceObjectsRestored_ = true;
                    return app::kOk;
                }
                InvalidateDeviceObjects();
            }
            Cleanup3DEnvironment();
        }

        // A hardware device that failed falls back to a windowed reference device, unless media
        // files are missing.
        if (code != app::kMediaNotFound && code != app::kFileNotFound && device.deviceType == gfx::DeviceType::Hal &&
            ChooseWindowedMode(false, true)) {
            // The search has already put the reference device in the settings, so the next pass
            // picks it up. The notice shows the code of the hardware failure.
            windowed_ = true;
            AdjustWindowForChange();
            window_->SetClientSize(clientWidth_, clientHeight_);
            ShowErrorMessage(code, ErrorKind::ReferenceNotice);
            continue;
        }
        return code;
    }
}

// Undoes the set-up in reverse order: restored objects, created objects, then the device they
// depend on. Each flag is cleared before its call, and a second call finds no device and returns,
// so nothing is undone twice.
void D3DApplication::Cleanup3DEnvironment() {
    if (!device_) return;
    if (deviceObjectsRestored_) {
        deviceObjectsRestored_ = false;
        InvalidateDeviceObjects();
    }
    if (deviceObjectsInited_) {
        deviceObjectsInited_ = false;
        DestroyDeviceObjects();
    }
    device_.reset();
}

// Keeps the device and the created objects, and rebuilds only what RestoreDeviceObjects makes. It
// uses presentParams_ as they stand, so the caller updates them first. If the reset fails, the
// restored flag stays false and a later attempt does not invalidate again.
int32_t D3DApplication::Reset3DEnvironment() {
    if (deviceObjectsRestored_) {
        deviceObjectsRestored_ = false;
        InvalidateDeviceObjects();
    }
    const gfx::Result result = device_->Reset(presentParams_);
    if (!gfx::Succeeded(result)) return app::FromGfx(result);

    backBufferDesc_ = device_->GetBackBuffer()->Desc();
    if (clipCursorWhenFullscreen_) window_->SetCursorClipped(!windowed_);

    const int32_t code = RestoreDeviceObjects();
    if (app::Failed(code)) {
        InvalidateDeviceObjects();
        return code;
    }
    deviceObjectsRestored_ = true;
    // While the scene stands still, RenderFrame would skip UpdateFrame; the single step lets it
    // run once more after the reset.
    if (!frameMoving_) {
        singleStep_ = true;
        Timer(TimerCommand::Start);
        Timer(TimerCommand::Stop);
    }
    return app::kOk;
}

// Returns kOk without drawing whenever there is just nothing to do yet, and an error code when a
// step fails. After a loss it asks the device on each call whether it can be reset.
int32_t D3DApplication::RenderFrame() {
    if (!device_) return app::kFail;
    if (deviceLost_) {
        const gfx::Result result = device_->TestCooperativeLevel();
        if (result == gfx::Result::DeviceLost) return app::kOk;
        if (result == gfx::Result::DeviceNotReset) {
            // The desktop's mode may have changed while the device was lost, and a windowed back
            // buffer should match it, so the format is read again before the reset.
            if (windowed_) {
                gfx::AdapterInfo info;
                if (driver_->GetAdapter(settings_.windowedChoice.adapter->ordinal, info)) {
                    settings_.windowedChoice.displayMode = info.desktop;
                    presentParams_.backBufferFormat = info.desktop.format;
                }
            }
            // deviceLost_ stays set here. The next call tests the device again, clears the flag
            // when it is usable and draws then.
            return Reset3DEnvironment();
        }
        if (!gfx::Succeeded(result)) return app::FromGfx(result);
        deviceLost_ = false;
    }

    const double appTime = Timer(TimerCommand::GetAppTime);
    const double elapsed = Timer(TimerCommand::GetElapsedTime);
    // No time has passed, so a moving scene would come out the same. A paused one goes on, so that
    // it can still be redrawn.
    if (elapsed == 0 && frameMoving_) return app::kOk;

    if (frameMoving_ || singleStep_) {
        time_ = appTime;
        elapsedTime_ = elapsed;
        const int32_t code = UpdateFrame();
        if (app::Failed(code)) return code;
        // Cleared only after a successful update, so a requested step is not lost on failure.
        singleStep_ = false;
    }
    // A failure during the frame has asked for the window to close: nothing more is drawn.
    if (closeRequested_ || !device_) return app::kOk;

    const int32_t code = Render();
    if (app::Failed(code)) return code;
    if (closeRequested_) return app::kOk;
    UpdateFrameStats();
    // The loss is only noted; the next call starts the recovery.
    if (device_->Present() == gfx::Result::DeviceLost) deviceLost_ = true;
    return app::kOk;
}

int32_t D3DApplication::HandleSizeChange() {
    if (ignoreSizeChanges_ || !window_) return app::kOk;
    // An unchanged size needs no reset. This also covers messages that follow from SetClientSize
    // with the saved size.
    if (window_->ClientWidth() == clientWidth_ && window_->ClientHeight() == clientHeight_) return app::kOk;
    // Must come before the present parameters are set, which take their size from the saved client
    // size.
    SaveClientSize();
    Pause(true);
    presentParams_.backBufferWidth = clientWidth_;
    presentParams_.backBufferHeight = clientHeight_;
    int32_t code = app::kOk;
    if (device_) {
        code = Reset3DEnvironment();
        if (app::Failed(code))
            ShowErrorMessage(code == app::kOutOfVideoMemory ? code : app::kResetFailed, ErrorKind::Fatal);
    }
    Pause(false);
    return code;
}

int32_t D3DApplication::ToggleFullscreen() {
    // Read before the switch, since Current() depends on which half is selected.
    const DeviceComboRecord* before = settings_.Current().combo;
    Pause(true);
    // The switch itself resizes the window; without this, HandleSizeChange could reset the device
    // in the middle of it.
    ignoreSizeChanges_ = true;
    windowed_ = !windowed_;
    settings_.windowed = windowed_;
    AdjustWindowForChange();

    const DeviceComboRecord* after = settings_.Current().combo;
    int32_t code;
    if (!after) {
        // Ends in the failure branch below, before anything dereferences the missing combo.
        code = app::kNoCompatibleDevices;  // no device was found for the other half
    } else if (after->adapterOrdinal == before->adapterOrdinal && after->deviceType == before->deviceType) {
        BuildPresentParamsFromSettings();
        code = Reset3DEnvironment();
    } else {
        Cleanup3DEnvironment();
        code = Initialize3DEnvironment();
    }

    if (app::Failed(code)) {
        ignoreSizeChanges_ = false;
        // A failed switch to fullscreen puts the flags and the window back to windowed before the
        // error is shown.
        if (!windowed_) {
            windowed_ = true;
            settings_.windowed = true;
            AdjustWindowForChange();
            window_->SetClientSize(clientWidth_, clientHeight_);
        }
        return ShowErrorMessage(code == app::kOutOfVideoMemory ? code : app::kResetFailed, ErrorKind::Fatal);
    }
    ignoreSizeChanges_ = false;
    if (windowed_) window_->SetClientSize(clientWidth_, clientHeight_);
    Pause(false);
    return app::kOk;
}

int32_t D3DApplication::AdjustWindowForChange() {
    // The graphics layer gives the window its fullscreen or windowed frame with the device's
    // present parameters; what is left here is the menu bar, which a fullscreen window has not.
    if (windowed_)
        menuSaved_ = false;
    else if (hasMenu_)
        menuSaved_ = true;
    return app::kOk;
}
