/*
 * Hands out keyboard, mouse and controller readings from a Source, subject to acquisition. System
 * owns the Source, and its Update must run for new input to be taken in; the devices reach the
 * same Source through System. A device's state can be read only after Acquire has succeeded and
 * while the window has not lost focus since. Controllers are opened by id from the current list,
 * and effects play through the controller that made them.
 */
#include <algorithm>

#include "platform/input/input.h"
#include "platform/input/source.h"

namespace input {

ControllerId MakeControllerId(const uint8_t model[16], uint32_t ordinal) {
    // FNV-1a, 128 bits, over the model bytes and the ordinal.
    unsigned __int128 hash = (static_cast<unsigned __int128>(0x6c62272e07bb0142ull) << 64) | 0x62b821756295c58dull;
    const unsigned __int128 prime = (static_cast<unsigned __int128>(0x0000000001000000ull) << 64) | 0x000000000000013Bull;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= prime;
    };
    for (int i = 0; i < 16; ++i) mix(model[i]);
    // Low byte first whatever the host's byte order, so an ordinal of 0x0102 adds 02 01 00 00.
    for (int i = 0; i < 4; ++i) mix(uint8_t(ordinal >> (8 * i)));
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(hash >> (8 * (15 - i)));
    ControllerId id;
    // The hash bytes, highest first, are read into the fields as little-endian numbers: 01 02 03
    // 04 gives data1 = 0x04030201.
    id.data1 = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    id.data2 = uint16_t(bytes[4] | bytes[5] << 8);
    id.data3 = uint16_t(bytes[6] | bytes[7] << 8);
    std::copy(bytes + 8, bytes + 16, id.data4);
    return id;
}

Source& Device::source() const { return system_.GetSource(); }

Status Device::Acquire() {
    if (!source().Focused()) return Status::NoFocus;
    acquired_ = true;
    focusLosses_ = source().FocusLosses();
    return Status::Ok;
}

void Device::Unacquire() { acquired_ = false; }

bool Device::Acquired() const {
    // The count catches a loss followed by a regain: acquired at 3 losses and now focused at 4,
    // the device stays released until Acquire runs again.
    return acquired_ && focusLosses_ == source().FocusLosses() && source().Focused();
}

Status Keyboard::GetState(KeyState& out) {
    if (!Acquired()) return Status::NotAcquired;
    source().ReadKeys(out);
    return Status::Ok;
}

Status Mouse::Acquire() {
    Status status = Device::Acquire();
    if (status != Status::Ok) return status;
    // Taking the state clears motion and wheel, so what piled up before the acquisition doesn't
    // reach the first GetState.
    MouseState dropped;
    source().TakeMouse(dropped);
    if (exclusive_) source().SetRelativeMouse(true);
    return status;
}

void Mouse::Unacquire() {
    if (exclusive_) source().SetRelativeMouse(false);
    Device::Unacquire();
}

Status Mouse::GetState(MouseState& out) {
    if (!Acquired()) return Status::NotAcquired;
    source().TakeMouse(out);
    return Status::Ok;
}

void Mouse::CursorPosition(int& x, int& y) const { source().CursorPosition(x, y); }

Status Controller::Acquire() {
    ControllerState unused;
    // Presence is checked before focus, so a missing pad reports Unplugged even when the window
    // has no focus.
    if (!source().ReadController(info_.instance, unused)) return Status::Unplugged;
    return Device::Acquire();
}

Status Controller::Poll() {
    if (!Acquired()) return Status::NotAcquired;
    ControllerState unused;
    if (!source().ReadController(info_.instance, unused)) {
        // Unplugged is returned once; later calls give NotAcquired until the pad is acquired
        // again.
        Unacquire();
        return Status::Unplugged;
    }
    return Status::Ok;
}

Status Controller::GetState(ControllerState& out) {
    if (!Acquired()) return Status::NotAcquired;
    if (!source().ReadController(info_.instance, out)) {
        Unacquire();
        return Status::Unplugged;
    }
    return Status::Ok;
}

std::unique_ptr<Effect> Controller::CreateEffect(const EffectDesc& desc) {
    int handle = source().CreateEffect(info_.instance, desc);
    if (handle < 0) return nullptr;
    return std::unique_ptr<Effect>(new Effect(*this, handle));
}

void Controller::StopAllEffects() { source().StopEffects(info_.instance); }

// The handle is released through the controller, which must therefore outlive its effects.
Effect::~Effect() { controller_.source().DestroyEffect(controller_.info_.instance, handle_); }

bool Effect::Start(int iterations) {
    if (iterations < 1 || !controller_.Acquired()) return false;
    return controller_.source().StartEffect(controller_.info_.instance, handle_, iterations);
}

System::System(std::unique_ptr<Source> source) : source_(std::move(source)), keyboard_(*this), mouse_(*this) {
    source_->Update();
}

System::~System() = default;

void System::Update() { source_->Update(); }

std::vector<ControllerInfo> System::Controllers(bool forceFeedbackOnly) const {
    std::vector<ControllerInfo> all = source_->Controllers();
    // The cut comes before the filter, so a force feedback controller past the limit is left out
    // even when fewer than kMaxControllers remain.
    if (all.size() > size_t(kMaxControllers)) all.resize(kMaxControllers);
    if (forceFeedbackOnly) {
        std::erase_if(all, [](const ControllerInfo& info) { return info.forceFeedbackDriver.IsNull(); });
    }
    return all;
}

// Searches the capped list, so null also comes back for an attached controller past
// kMaxControllers.
std::unique_ptr<Controller> System::OpenController(const ControllerId& id) {
    for (ControllerInfo& info : Controllers()) {
        if (info.instance == id) return std::unique_ptr<Controller>(new Controller(*this, std::move(info)));
    }
    return nullptr;
}

void System::StartTextInput() { source_->SetTextInput(true); }
void System::StopTextInput() { source_->SetTextInput(false); }
std::string System::TakeText() { return source_->TakeText(); }
void System::SetCursorHidden(bool hidden) { source_->SetCursorHidden(hidden); }
void System::SetCursorClipped(bool clipped) { source_->SetCursorClipped(clipped); }

}  // namespace input
