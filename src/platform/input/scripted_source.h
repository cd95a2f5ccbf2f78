// The headless input back end: tests and headless runs say what the devices do.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/input/source.h"

namespace input {

// A Source whose answers are set by hand. Setters take effect at once, and nothing is locked, so
// the code that sets the devices and the System that reads them belong on one thread.
class ScriptedSource final : public Source {
public:
    // What a controller was told to do with its effects, in call order.
    struct EffectCall {
        // StopAll entries carry a default effect and 0 iterations.
        enum Kind { Start, StopAll } kind;
        EffectDesc effect;  // Start only
        int iterations = 0;
    };

    // Keyboard and mouse.
    void SetKey(int scanCode, bool down);
    // Adds to the motion not yet taken: moves of 3 and 4 before one TakeMouse read as 7.
    void MoveMouse(int dx, int dy) { mouse_.dx += dx, mouse_.dy += dy; }
    void TurnWheel(int notches) { mouse_.wheel += 120 * notches; }
    void SetMouseButton(int button, bool down);
    void SetCursor(int x, int y) { cursorX_ = x, cursorY_ = y; }
    // Text typed while text input is off is dropped, not kept for later.
    void Type(const std::string& text);
    void SetFocus(bool focused);

    // Controllers. Identical names are identical models; the identity follows SDL's rule.
    ControllerId AddController(const std::string& name, bool canShake = false);
    // The pad's logged calls and effects stay, and a pad added later under the same identity finds
    // them again.
    void RemoveController(const ControllerId& id);
    void SetControllerState(const ControllerId& id, const ControllerState& state);
    // The reference is good only until another pad logs its first call, which may move the lists
    // in calls_.
    const std::vector<EffectCall>& EffectCalls(const ControllerId& id) const;

    bool RelativeMouse() const { return relativeMouse_; }
    bool CursorHidden() const { return cursorHidden_; }
    bool CursorClipped() const { return cursorClipped_; }
    bool TextInputOn() const { return textInput_; }

    // Nothing to gather, as the setters have already changed the state.
    void Update() override {}
    bool Focused() const override { return focused_; }
    uint32_t FocusLosses() const override { return focusLosses_; }
    void ReadKeys(KeyState& out) override { out = keys_; }
    void TakeMouse(MouseState& out) override;
    void CursorPosition(int& x, int& y) const override { x = cursorX_, y = cursorY_; }
    void SetRelativeMouse(bool on) override { relativeMouse_ = on; }
    void SetCursorHidden(bool hidden) override { cursorHidden_ = hidden; }
    void SetCursorClipped(bool clipped) override { cursorClipped_ = clipped; }
    void SetTextInput(bool on) override { textInput_ = on; }
    std::string TakeText() override;
    std::vector<ControllerInfo> Controllers() const override;
    bool ReadController(const ControllerId& id, ControllerState& out) override;
    int CreateEffect(const ControllerId& id, const EffectDesc& desc) override;
    bool StartEffect(const ControllerId& id, int effect, int iterations) override;
    void StopEffects(const ControllerId& id) override;
    void DestroyEffect(const ControllerId& id, int effect) override;

private:
    struct Pad {
        ControllerInfo info;
        std::array<uint8_t, 16> model;
        ControllerState state;
    };
    // Null when the pad is not attached. The pointer is good until a pad is added or removed.
    Pad* Find(const ControllerId& id);
    std::vector<EffectCall>& CallsOf(const ControllerId& id);

    KeyState keys_{};
    MouseState mouse_;
    int cursorX_ = 0, cursorY_ = 0;
    bool focused_ = true;
    uint32_t focusLosses_ = 0;
    bool relativeMouse_ = false, cursorHidden_ = false, cursorClipped_ = false, textInput_ = false;
    std::string text_;
    std::vector<Pad> pads_;
    // One entry per identity, made by CallsOf at the first logged call.
    std::vector<std::pair<ControllerId, std::vector<EffectCall>>> calls_;
    // Effects by handle; they outlive unplugging, as on the real devices.
    std::map<int, std::pair<ControllerId, EffectDesc>> effects_;
    // Counts up and is not reset, so a destroyed effect's handle is not given out again.
    int nextEffect_ = 0;
};

}  // namespace input
