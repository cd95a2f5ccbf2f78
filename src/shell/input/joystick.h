// One game controller the game holds: its device, identity, force feedback, this frame's reading
// and its binding table.
#pragma once
#include <memory>
#include <string>

#include "platform/input/input.h"
#include "shell/input/control_bindings.h"
#include "shell/input/force_feedback.h"

struct Joystick {
    std::unique_ptr<input::Controller> device;
    std::string name;  // the name the controller reports; the set-up page shows it
    std::unique_ptr<ForceFeedbackEffects> effects;  // null without force feedback
    bool hasForceFeedback = false;
    input::ControllerId instanceGuid;  // also names the controller's stored bindings
    input::ControllerId forceFeedbackDriverGuid;
    input::ControllerState state;  // this frame's reading
    ControlBindings bindings;
};
