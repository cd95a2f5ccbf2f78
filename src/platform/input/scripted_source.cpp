/*
 * Plays the devices from memory: setters such as SetKey and SetControllerState write plain
 * members, and the Source overrides hand those members back, so a reading shows what was set last.
 * Attached pads live in pads_ and are looked up by identity through Find. Effects and the log of
 * effect calls are kept apart from pads_, so both survive RemoveController. Starting an effect
 * only adds to that log, which a test reads through EffectCalls.
 */
#include "platform/input/scripted_source.h"

#include <algorithm>
#include <utility>

namespace input {

void ScriptedSource::SetKey(int scanCode, bool down) {
    // A code outside 0..255 is dropped, since it would index past the key table.
    if (scanCode >= 0 && scanCode < kKeyCount) keys_[size_t(scanCode)] = down ? kKeyDown : 0;
}

void ScriptedSource::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 4) mouse_.buttons[button] = down ? kKeyDown : 0;
}

void ScriptedSource::Type(const std::string& text) {
    if (textInput_) text_ += text;
}

void ScriptedSource::SetFocus(bool focused) {
    // Only the step from focused to unfocused counts as a loss, so SetFocus(false) twice adds 1.
    // Held keys and buttons are let go; motion and wheel not yet taken stay.
    if (focused_ && !focused) {
        ++focusLosses_;
        keys_.fill(0);
        std::fill(std::begin(mouse_.buttons), std::end(mouse_.buttons), 0);
    }
    focused_ = focused;
}

void ScriptedSource::TakeMouse(MouseState& out) {
    out = mouse_;
    mouse_.dx = mouse_.dy = mouse_.wheel = 0;
}

std::string ScriptedSource::TakeText() { return std::exchange(text_, {}); }

ControllerId ScriptedSource::AddController(const std::string& name, bool canShake) {
    Pad pad;
    pad.model.fill(0);
    // The first 16 bytes of the name, zero-padded, make the model, so longer names that begin
    // alike are identical pads.
    std::copy_n(name.begin(), std::min(name.size(), pad.model.size()), pad.model.begin());
    uint32_t ordinal = 0;
    // Takes the lowest free ordinal: with 0 and 1 attached the next twin gets 2, but once 0 is
    // removed it gets 0.
    while (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) {
        return p.model == pad.model && p.info.instance == MakeControllerId(pad.model.data(), ordinal);
    })) {
        ++ordinal;
    }
    pad.info.instance = MakeControllerId(pad.model.data(), ordinal);
    if (canShake) pad.info.forceFeedbackDriver = ControllerId{0x5C71, 1, 1, {}};
    pad.info.name = name;
    pads_.push_back(pad);
    return pad.info.instance;
}

void ScriptedSource::RemoveController(const ControllerId& id) {
    std::erase_if(pads_, [&](const Pad& p) { return p.info.instance == id; });
}

void ScriptedSource::SetControllerState(const ControllerId& id, const ControllerState& state) {
    if (Pad* pad = Find(id)) pad->state = state;
}

const std::vector<ScriptedSource::EffectCall>& ScriptedSource::EffectCalls(const ControllerId& id) const {
    // Static, so that the returned reference stays valid for a pad without calls.
    static const std::vector<EffectCall> none;
    for (const auto& [pad, calls] : calls_) {
        if (pad == id) return calls;
    }
    return none;
}

std::vector<ScriptedSource::EffectCall>& ScriptedSource::CallsOf(const ControllerId& id) {
    for (auto& [pad, calls] : calls_) {
        if (pad == id) return calls;
    }
    return calls_.emplace_back(id, std::vector<EffectCall>{}).second;
}

ScriptedSource::Pad* ScriptedSource::Find(const ControllerId& id) {
    for (Pad& pad : pads_) {
        if (pad.info.instance == id) return &pad;
    }
    return nullptr;
}

std::vector<ControllerInfo> ScriptedSource::Controllers() const {
    std::vector<ControllerInfo> out;
    for (const Pad& pad : pads_) out.push_back(pad.info);
    return out;
}

bool ScriptedSource::ReadController(const ControllerId& id, ControllerState& out) {
    Pad* pad = Find(id);
    if (!pad) return false;
    out = pad->state;
    return true;
}

int ScriptedSource::CreateEffect(const ControllerId& id, const EffectDesc& desc) {
    Pad* pad = Find(id);
    if (!pad || pad->info.forceFeedbackDriver.IsNull()) return -1;
    effects_[nextEffect_] = {id, desc};
    return nextEffect_++;
}

bool ScriptedSource::StartEffect(const ControllerId& id, int effect, int iterations) {
    auto it = effects_.find(effect);
    // Fails for a pad not attached, an unknown handle, or an effect made on another pad; nothing
    // is logged then.
    if (!Find(id) || it == effects_.end() || !(it->second.first == id)) return false;
    CallsOf(id).push_back({EffectCall::Start, it->second.second, iterations});
    return true;
}

void ScriptedSource::StopEffects(const ControllerId& id) {
    if (Find(id)) CallsOf(id).push_back({EffectCall::StopAll, {}, 0});
}

void ScriptedSource::DestroyEffect(const ControllerId& id, int effect) {
    auto it = effects_.find(effect);
    // Find is not asked, so an effect can be destroyed after its pad is gone.
    if (it != effects_.end() && it->second.first == id) effects_.erase(it);
}

}  // namespace input
