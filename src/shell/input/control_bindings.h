// Binding tables: which key, button, hat direction or axis drives each of the thirteen controls of
// a tank, for the two keyboard layouts and for every game controller, and what they read this frame.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/input/input.h"

// The controls of a binding table, in table order.
enum class ControlRole : int {
    MoveLeft = 0,  // 0-3: control type Advanced
    MoveRight = 1,
    MoveUp = 2,
    MoveDown = 3,
    MoveForward = 4,  // 4-7: control type Basic
    MoveReverse = 5,
    StrafeLeft = 6,
    StrafeRight = 7,
    RotateClockwise = 8,
    RotateCounterClockwise = 9,
    Fire = 10,
    Build = 11,
    ChangeWeapon = 12,
};

// What an entry reads: a key by scan code, one of six axes, a hat direction or a button.
enum class BindingType : int {
    Key = 0,
    AxisX = 1,
    AxisY = 2,
    AxisZ = 3,
    AxisRx = 4,
    AxisRy = 5,
    AxisRz = 6,
    Pov = 7,
    Button = 8,
};

constexpr int kControlRoles = 13;
constexpr int kAwaitingInput = -1;  // the code of the entry a capture fills
constexpr int kMaxPovHats = 4;
constexpr int kMaxButtons = 32;
constexpr int kPovFullCircle = 36000;  // hundredths of a degree

constexpr bool IsAxis(BindingType type) { return type >= BindingType::AxisX && type <= BindingType::AxisRz; }
constexpr bool IsDigital(BindingType type) { return type == BindingType::Pov || type == BindingType::Button; }

// The axis reading of a controller state for an axis type.
int32_t AxisValue(const input::ControllerState& state, BindingType axis);

// A hat reading that means centred: DirectInput's 0xFFFFFFFF, or any value whose low word is
// 0xFFFF, as some drivers report.
constexpr bool PovCentred(uint32_t h) { return (h & 0xFFFF) == 0xFFFF; }

// One entry of a binding table.
struct ControlBinding {
    BindingType type = BindingType::Key;
    int code = 0;  // scan code, button index or hat index; 0 for an axis; kAwaitingInput
    int previousCode = 0;
    int povAngle = -1;  // hundredths of a degree for a hat direction, else -1
    float value = 0;    // an axis binding's raw reading, 0..65535
    bool pressed = false;
    std::string name;  // at most kMaxNameLength characters
    std::string previousName;

    static constexpr size_t kMaxNameLength = 99;

    // Starts waiting for a new binding: the binding is kept for a cancel, the code becomes
    // kAwaitingInput and the name "Awaiting input".
    void BeginCapture();
};

// The thirteen entries of one device, indexed by ControlRole.
struct ControlBindings {
    bool isKeyboard = false;  // BindKey gives keys on a keyboard table and buttons on a controller's
    std::array<ControlBinding, kControlRoles> entries{};
    int captureIndex = 0;
    bool basic = true;  // control type Basic (roles 4-7 move the tank), else Advanced (roles 0-3)

    ControlBinding& operator[](ControlRole role) { return entries[size_t(role)]; }
    const ControlBinding& operator[](ControlRole role) const { return entries[size_t(role)]; }

    void BeginCapture(int role);
    // Each binds every entry whose code is kAwaitingInput.
    void BindKey(int code, std::string_view name);
    void BindPov(int hat, int angle, std::string_view name);
    // Binding one of roles 0-9 to an axis binds the other role of its pair the same way.
    void BindAxis(BindingType axis, std::string_view name);

    // Refreshes every controller entry from this frame's reading. Codes outside the reading's
    // hats and buttons read as not pressed.
    void UpdateFromJoystick(const input::ControllerState& state);
    // Refreshes every entry of a keyboard table from the key state (the type is not consulted);
    // codes outside the key state read as not pressed.
    void UpdateFromKeys(const input::KeyState& keys);
};

// The default tables: layout 0 the arrows and right-hand keys, layout 1 WASD and the left hand;
// controllers the first stick and buttons 0-4. The control type is left as it is.
void SetDefaultKeyboardBindings(ControlBindings& table, int layout);
void SetDefaultControllerBindings(ControlBindings& table);

// The control state that a table gives this frame.
struct TableReading {
    float moveX = 0, moveZ = 0, turn = 0;
    bool fire = false, buttonA = false, buttonB = false;
};
TableReading ReadKeyboardTable(const ControlBindings& table);
TableReading ReadControllerTable(const ControlBindings& table);
