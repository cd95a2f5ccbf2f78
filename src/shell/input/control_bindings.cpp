/*
 * Keeps a table that ties each control role to a key, button, hat direction or axis, and turns
 * device states into movement and button readings. BeginCapture marks an entry as waiting, and the
 * next Bind call fills it; the default setters fill a whole table instead. For each reading an
 * Update call must come first, because it stores the pressed flags and axis values that the Read
 * functions then combine.
 */
#include "shell/input/control_bindings.h"

#include <cstdint>
#include <cstdlib>

#include "shell/input/key_names.h"

namespace {

constexpr uint8_t kButtonHeld = 0x81;  // a button byte with either bit reads as held
constexpr int kPovReach = 5000;        // a hat direction also answers within 50 degrees
constexpr float kAxisCentre = 32768.0f;
constexpr float kAxisHigh = 56000.0f, kAxisLow = 8000.0f;  // an axis on a button control

// Roles 0-9 come in pairs that share one axis.
constexpr int kPairedRoles = 10;

// The angular distance of two hat angles, 0..18000.
int64_t PovDistance(int64_t a, int64_t b) {
    // The shorter way round the circle: 35500 and 500 differ by 35000, which is over half a
    // circle, so the distance is 36000 - 35000 = 1000.
    int64_t d = std::llabs(a - b) % kPovFullCircle;
    return d > kPovFullCircle / 2 ? kPovFullCircle - d : d;
}

}  // namespace

int32_t AxisValue(const input::ControllerState& state, BindingType axis) {
    switch (axis) {
        case BindingType::AxisX: return state.x;
        case BindingType::AxisY: return state.y;
        case BindingType::AxisZ: return state.z;
        case BindingType::AxisRx: return state.rx;
        case BindingType::AxisRy: return state.ry;
        case BindingType::AxisRz: return state.rz;
        // A type that is not an axis reads as centred, that is, as no deflection.
        default: return input::kAxisCentre;
    }
}

void ControlBinding::BeginCapture() {
    // The old code and name are kept apart because the marker and the prompt overwrite them. The
    // marker in `code` is what the Bind functions look for.
    previousCode = code;
    previousName = name;
    code = kAwaitingInput;
    name = "Awaiting input";
}

void ControlBindings::BeginCapture(int role) {
    if (role < 0 || role >= kControlRoles) return;
    entries[size_t(role)].BeginCapture();
    captureIndex = role;
}

void ControlBindings::BindKey(int code, std::string_view name) {
    // Fills whatever entry is waiting and does nothing when none is, so input outside a capture
    // leaves the table alone.
    for (ControlBinding& entry : entries) {
        if (entry.code != kAwaitingInput) continue;
        entry.type = isKeyboard ? BindingType::Key : BindingType::Button;
        entry.code = code;
        entry.povAngle = -1;
        entry.name = name;
    }
}

void ControlBindings::BindPov(int hat, int angle, std::string_view name) {
    for (ControlBinding& entry : entries) {
        if (entry.code != kAwaitingInput) continue;
        entry.type = BindingType::Pov;
        entry.code = hat;
        entry.povAngle = angle;
        entry.name = name;
    }
}

void ControlBindings::BindAxis(BindingType axis, std::string_view name) {
    for (int role = 0; role < kControlRoles; ++role) {
        ControlBinding& entry = entries[size_t(role)];
        if (entry.code != kAwaitingInput) continue;
        entry.type = axis;
        entry.code = 0;
        entry.povAngle = -1;
        entry.name = name;
        if (role < kPairedRoles) {
            // Flipping the lowest bit gives the other role of a pair: 4 gives 5 and 5 gives 4. The
            // partner is overwritten whatever it was bound to, since one axis serves both
            // directions.
            ControlBinding& partner = entries[size_t(role ^ 1)];
            partner.type = axis;
            partner.code = 0;
            partner.povAngle = -1;
            partner.name = name;
        }
    }
}

void ControlBindings::UpdateFromJoystick(const input::ControllerState& state) {
    for (ControlBinding& entry : entries) {
        if (IsAxis(entry.type)) {
            entry.value = float(AxisValue(state, entry.type));
        } else if (entry.type == BindingType::Pov) {
            // The range check guards the index into the hats. A binding that fails it, or has no
            // angle, reads as centred and so as not pressed.
            bool known = entry.code >= 0 && entry.code < kMaxPovHats && entry.povAngle != -1;
            uint32_t h = known ? state.pov[entry.code] : input::kPovCentred;
            // The reach lets a diagonal press two directions: a hat at 4500 is 4500 away from both
            // 0 and 9000, under the limit of 5000. The centred test comes first because a centred
            // hat has no angle to compare.
            entry.pressed = !PovCentred(h) && PovDistance(h, entry.povAngle) < kPovReach;
        } else if (entry.type == BindingType::Button) {
            entry.pressed = entry.code >= 0 && entry.code < kMaxButtons && (state.buttons[entry.code] & kButtonHeld) != 0;
        }
    }
}

void ControlBindings::UpdateFromKeys(const input::KeyState& keys) {
    for (ControlBinding& entry : entries) {
        // A code outside the key table, whatever its meaning, reads as not pressed instead of
        // indexing past the end.
        entry.pressed = entry.code >= 0 && entry.code < input::kKeyCount && (keys[size_t(entry.code)] & input::kKeyDown);
    }
}

void SetDefaultKeyboardBindings(ControlBindings& table, int layout) {
    // Scan codes by role: arrows, comma, full stop, right ctrl, right shift, end; then a d w s,
    // tab, caps lock, left ctrl, left shift, 1.
    static constexpr int kCodes[2][kControlRoles] = {
        {0xCB, 0xCD, 0xC8, 0xD0, 0xC8, 0xD0, 0x33, 0x34, 0xCD, 0xCB, 0x9D, 0x36, 0xCF},
        {0x1E, 0x20, 0x11, 0x1F, 0x11, 0x1F, 0x0F, 0x3A, 0x20, 0x1E, 0x1D, 0x2A, 0x02},
    };
    // Layout 1 takes the second row; any other value takes the first.
    const int* codes = kCodes[layout == 1 ? 1 : 0];
    for (int role = 0; role < kControlRoles; ++role) {
        ControlBinding& entry = table.entries[size_t(role)];
        entry.type = BindingType::Key;
        entry.code = codes[role];
        entry.povAngle = -1;
        entry.name = KeyName(codes[role]);
    }
}

void SetDefaultControllerBindings(ControlBindings& table) {
    auto axis = [&](ControlRole role, BindingType type, const char* name) {
        ControlBinding& entry = table[role];
        entry.type = type;
        entry.code = 0;
        entry.povAngle = -1;
        entry.name = name;
    };
    auto button = [&](ControlRole role, int index) {
        ControlBinding& entry = table[role];
        entry.type = BindingType::Button;
        entry.code = index;
        entry.povAngle = -1;
        entry.name = "button " + std::to_string(index);
    };
    using R = ControlRole;
    // Opposite roles get the same axis, as one axis covers both directions.
    for (R role : {R::MoveLeft, R::MoveRight, R::RotateClockwise, R::RotateCounterClockwise})
        axis(role, BindingType::AxisX, "x-axis");
    for (R role : {R::MoveUp, R::MoveDown, R::MoveForward, R::MoveReverse}) axis(role, BindingType::AxisY, "y-axis");
    button(R::StrafeLeft, 0);
    button(R::StrafeRight, 1);
    button(R::Fire, 2);
    button(R::Build, 3);
    button(R::ChangeWeapon, 4);
}

namespace {

// The roles that move the tank under the table's control type.
struct MoveRoles {
    ControlRole forward, back, left, right;
};

MoveRoles MovesOf(const ControlBindings& table) {
    using R = ControlRole;
    // The basic control type moves by the forward, reverse and strafe roles, the other by the four
    // direction roles.
    if (table.basic) return {R::MoveForward, R::MoveReverse, R::StrafeLeft, R::StrafeRight};
    return {R::MoveUp, R::MoveDown, R::MoveLeft, R::MoveRight};
}

}  // namespace

TableReading ReadKeyboardTable(const ControlBindings& table) {
    using R = ControlRole;
    MoveRoles m = MovesOf(table);
    TableReading r;
    // Opposite keys cancel: the first sets 1 and the second takes 1 away, leaving 0. The same goes
    // for sideways movement and turning.
    if (table[m.forward].pressed) r.moveZ = 1;
    if (table[m.back].pressed) r.moveZ -= 1;
    if (table[m.left].pressed) r.moveX = -1;
    if (table[m.right].pressed) r.moveX += 1;
    if (table[R::RotateClockwise].pressed) r.turn = 1;
    if (table[R::RotateCounterClockwise].pressed) r.turn -= 1;
    r.fire = table[R::Fire].pressed;
    r.buttonB = table[R::ChangeWeapon].pressed;
    r.buttonA = table[R::Build].pressed;
    return r;
}

TableReading ReadControllerTable(const ControlBindings& table) {
    using R = ControlRole;
    MoveRoles m = MovesOf(table);
    auto digital = [&](R role) { return IsDigital(table[role].type) && table[role].pressed; };
    auto axis = [&](R role) { return IsAxis(table[role].type); };
    // A button control bound to an axis is held while the axis is near either end.
    auto held = [&](R role) {
        const ControlBinding& e = table[role];
        // For example, 60000 or 5000 counts as held, while an axis at rest near 32768 does not.
        if (IsAxis(e.type)) return e.value > kAxisHigh || e.value < kAxisLow;
        return digital(role);
    };
    // The forward axis is reversed, so a low value means forward: 0 gives 1, 32768 gives 0, and
    // 65535 gives nearly -1.
    TableReading r;
    // An axis on the back and right roles is covered by its pair.
    if (axis(m.forward)) r.moveZ = (kAxisCentre - table[m.forward].value) / kAxisCentre;
    else if (digital(m.forward)) r.moveZ = 1;
    if (digital(m.back)) r.moveZ -= 1;
    // Here a low value means left: 0 gives -1 and 65535 nearly 1. No dead zone is applied, so
    // small deflections pass through.
    if (axis(m.left)) r.moveX = (table[m.left].value - kAxisCentre) / kAxisCentre;
    else if (digital(m.left)) r.moveX = -1;
    if (digital(m.right)) r.moveX += 1;
    if (axis(R::RotateClockwise)) r.turn = (table[R::RotateClockwise].value - kAxisCentre) / kAxisCentre;
    else if (digital(R::RotateClockwise)) r.turn = 1;
    if (digital(R::RotateCounterClockwise)) r.turn -= 1;
    r.fire = held(R::Fire);
    r.buttonA = held(R::Build);
    r.buttonB = held(R::ChangeWeapon);
    return r;
}
