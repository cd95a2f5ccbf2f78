// What an input back end feeds the System: raw readings of the devices as they are now.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace input {

class Source {
public:
    virtual ~Source() = default;

    // Takes in what happened since the last call (events, controllers plugged in or out).
    virtual void Update() = 0;

    virtual bool Focused() const = 0;
    // How often the window has lost focus so far; a change releases every acquisition.
    virtual uint32_t FocusLosses() const = 0;

    virtual void ReadKeys(KeyState& out) = 0;
    // The buttons held now, and the motion and wheel since the last call (which are then cleared).
    virtual void TakeMouse(MouseState& out) = 0;
    virtual void CursorPosition(int& x, int& y) const = 0;
    virtual void SetRelativeMouse(bool on) = 0;
    virtual void SetCursorHidden(bool hidden) = 0;
    virtual void SetCursorClipped(bool clipped) = 0;

    virtual void SetTextInput(bool on) = 0;
    virtual std::string TakeText() = 0;

    // The attached controllers in the order they were found.
    virtual std::vector<ControllerInfo> Controllers() const = 0;
    // False when no attached controller has this identity.
    virtual bool ReadController(const ControllerId& id, ControllerState& out) = 0;

    // A handle of an effect made for the controller, or -1 when it cannot shake.
    virtual int CreateEffect(const ControllerId& id, const EffectDesc& desc) = 0;
    virtual bool StartEffect(const ControllerId& id, int effect, int iterations) = 0;
    virtual void StopEffects(const ControllerId& id) = 0;
    virtual void DestroyEffect(const ControllerId& id, int effect) = 0;
};

}  // namespace input
