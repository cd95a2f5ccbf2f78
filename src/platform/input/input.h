// Keyboard, mouse and game controllers as the game reads them: one immediate reading per device
// and frame, in DirectInput's numbering, and no input while the window lacks focus.
//
// A program makes one System over a back end (CreateSdlSystem for the real devices, a
// ScriptedSource for tests), calls System::Update once a frame before it reads the devices,
// and acquires each device before reading it. Focus loss drops every acquisition; the devices
// then answer NotAcquired and Acquire answers NoFocus until the window has focus again.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace input {

// Keyboard state indexed by DirectInput scan code (set-1 codes, 0x80 added for E0-prefixed
// keys); kKeyDown is set in the byte of every key held.
constexpr int kKeyCount = 256;
constexpr uint8_t kKeyDown = 0x80;
using KeyState = std::array<uint8_t, kKeyCount>;

// Buttons 0 left, 1 right, 2 middle, 3 first side button; kKeyDown while held.
struct MouseState {
    int32_t dx = 0, dy = 0;  // motion since the last reading, in mouse counts (right, down)
    int32_t wheel = 0;       // wheel motion since the last reading, 120 a notch, + away from the user
    uint8_t buttons[4] = {};
};

constexpr int32_t kAxisCentre = 32768;     // axes read 0..65535; left and up are low
constexpr uint32_t kPovCentred = 0xFFFFFFFF;
constexpr int kMaxControllers = 13;

// One controller reading. Hats are in hundredths of a degree clockwise from up (0, 4500 ...
// 31500), kPovCentred when centred. Buttons hold kKeyDown while pressed. Axes and hats the pad
// does not have read as centred.
//
// A pad that SDL knows as a game controller reads like such a pad under DirectInput: X/Y the
// left stick, Rx/Ry the right stick, Z the two triggers (32768 at rest, left trigger up to
// 65535, right trigger down to 0), hat 0 the d-pad, buttons A B X Y, left and right shoulder,
// back, start, left and right stick, then guide and any extra buttons. Other joysticks read
// their axes 0-5 as X Y Z Rx Ry Rz, axes 6-7 as the sliders, hats 0-3 and buttons 0-31 as
// they are.
struct ControllerState {
    int32_t x = kAxisCentre, y = kAxisCentre, z = kAxisCentre;
    int32_t rx = kAxisCentre, ry = kAxisCentre, rz = kAxisCentre;
    int32_t sliders[2] = {kAxisCentre, kAxisCentre};
    uint32_t pov[4] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    uint8_t buttons[32] = {};
};

// A device identity laid out like a GUID (the game names stored bindings after it).
struct ControllerId {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8] = {};

    bool IsNull() const { return *this == ControllerId{}; }
    friend bool operator==(const ControllerId&, const ControllerId&) = default;
};

// The identity of the `ordinal`-th attached pad of one model (`model`: 16 bytes that are equal
// for identical pads). Identical pads get different identities, and a pad gets the same one
// again in a later run when the pads are plugged in the same order.
ControllerId MakeControllerId(const uint8_t model[16], uint32_t ordinal);

struct ControllerInfo {
    ControllerId instance;
    ControllerId forceFeedbackDriver;  // null when the pad cannot shake; equal for pads shaken alike
    std::string name;
};

enum class Status {
    Ok,
    NotAcquired,  // the device is not acquired (never, released, or the window lost focus)
    NoFocus,      // Acquire: the window does not have focus
    Unplugged,    // the controller is not attached now
};

enum class EffectKind { Rumble, Constant, Sine };

// One force-feedback effect: strength in percent of the pad's strongest force (1-100), length in
// milliseconds.
struct EffectDesc {
    EffectKind kind = EffectKind::Rumble;
    int strength = 100;
    uint32_t lengthMs = 100;
    friend bool operator==(const EffectDesc&, const EffectDesc&) = default;
};

class Source;
class System;

// Acquisition shared by all devices: a device reads only while acquired, and focus loss
// releases it.
class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    virtual Status Acquire();
    virtual void Unacquire();
    bool Acquired() const;

protected:
    explicit Device(System& system) : system_(system) {}
    Source& source() const;

    System& system_;

private:
    bool acquired_ = false;
    uint32_t focusLosses_ = 0;  // the source's count when acquired
};

class Keyboard final : public Device {
public:
    Status GetState(KeyState& out);

private:
    friend class System;
    using Device::Device;
};

class Mouse final : public Device {
public:
    // Exclusive: while acquired the cursor is hidden and the motion is relative (fullscreen
    // play). Otherwise the cursor stays as it is (windowed play, the editor).
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    Status Acquire() override;
    void Unacquire() override;
    // The buttons held now and the motion since the last reading. Motion made while not acquired
    // is dropped.
    Status GetState(MouseState& out);
    // The cursor in the window's client coordinates.
    void CursorPosition(int& x, int& y) const;

private:
    friend class System;
    using Device::Device;
    bool exclusive_ = false;
};

class Controller;

// A force-feedback effect made on one controller; it must not outlive the System.
class Effect {
public:
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    // Plays the effect `iterations` times from its start; false when the pad is not acquired or
    // cannot play it now.
    bool Start(int iterations = 1);

private:
    friend class Controller;
    Effect(Controller& controller, int handle) : controller_(controller), handle_(handle) {}
    Controller& controller_;
    int handle_;
};

class Controller final : public Device {
public:
    const ControllerInfo& Info() const { return info_; }
    Status Acquire() override;
    // Checks that the pad is acquired and still attached; an unplugged pad is released and reads
    // again once it is plugged back in and acquired.
    Status Poll();
    Status GetState(ControllerState& out);

    bool HasForceFeedback() const { return !info_.forceFeedbackDriver.IsNull(); }
    // Null when the pad cannot shake.
    std::unique_ptr<Effect> CreateEffect(const EffectDesc& desc);
    void StopAllEffects();

private:
    friend class System;
    friend class Effect;
    Controller(System& system, ControllerInfo info) : Device(system), info_(std::move(info)) {}
    ControllerInfo info_;
};

// The input service of the program: the keyboard, the mouse, the controllers and text typed.
class System {
public:
    explicit System(std::unique_ptr<Source> source);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Takes in what happened since the last call: events, focus, controllers plugged in or out.
    void Update();

    Keyboard& GetKeyboard() { return keyboard_; }
    Mouse& GetMouse() { return mouse_; }

    // The attached controllers in the order they were found (at most kMaxControllers);
    // `forceFeedbackOnly` lists just those that can shake.
    std::vector<ControllerInfo> Controllers(bool forceFeedbackOnly = false) const;
    // Null when no attached controller has this identity.
    std::unique_ptr<Controller> OpenController(const ControllerId& id);

    // Typed text (UTF-8), collected between StartTextInput and StopTextInput.
    void StartTextInput();
    void StopTextInput();
    std::string TakeText();

    // The system cursor over the window: hidden, and held inside the window.
    void SetCursorHidden(bool hidden);
    void SetCursorClipped(bool clipped);

    Source& GetSource() { return *source_; }

private:
    std::unique_ptr<Source> source_;
    Keyboard keyboard_;
    Mouse mouse_;
};

struct SdlOptions {
    // The window whose focus the devices follow: the SDL_Window* that gfx::Window::NativeHandle
    // gives. Its owner pumps SDL's event queue once a frame before System::Update; the system
    // sees every event through an event watch, so the owner may handle or drop them as it likes.
    // Without a window the devices always have focus, and System::Update pumps the queue itself
    // and empties it.
    void* window = nullptr;
};

// The real devices, through SDL.
std::unique_ptr<System> CreateSdlSystem(const SdlOptions& options = {});

}  // namespace input
