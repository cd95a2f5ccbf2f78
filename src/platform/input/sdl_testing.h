// SDL devices and events made up by tests, so the real input back end runs without a display or
// any pad plugged in.
#pragma once
#include <cstdint>
#include <string>

namespace input::testing {

// A joystick attached to SDL while the object lives. With `gameController` SDL knows its layout
// (axes: left x, left y, right x, right y, left trigger, right trigger; buttons in SDL's game
// controller order, the d-pad as buttons 11-14); otherwise it is a plain joystick.
class VirtualPad {
public:
    struct Layout {
        std::string name = "Virtual pad";
        bool gameController = true;
        int axes = 6, buttons = 15, hats = 0;
        uint16_t vendor = 0x1234, product = 0x5678;
        bool rumble = false;  // whether it takes rumble commands
    };

    explicit VirtualPad(const Layout& layout);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    void Detach();
    // Values are SDL's; they reach SDL's state when its event queue is pumped next.
    void SetAxis(int axis, int16_t value);
    void SetButton(int button, bool down);
    // `mask`: 1 up, 2 right, 4 down, 8 left, or'ed.
    void SetHat(int hat, uint8_t mask);

    // The last rumble command: motor levels 0..65535, and how many came.
    uint16_t RumbleLow() const { return low_; }
    uint16_t RumbleHigh() const { return high_; }
    int RumbleCommands() const { return rumbles_; }

private:
    static int Rumble(void* self, uint16_t low, uint16_t high);
    void* joystick_ = nullptr;
    uint16_t low_ = 0, high_ = 0;
    int rumbles_ = 0;
};

// A hidden window of SDL's video driver (set SDL_VIDEODRIVER=dummy or offscreen).
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    void* Handle() const { return window_; }
    uint32_t Id() const { return id_; }
    // Tells the input system the window got or lost focus, as the window system would.
    void Focus(bool gained);

private:
    void* window_ = nullptr;
    uint32_t id_ = 0;
};

// Events as SDL posts them for a real keyboard and mouse. `usbUsage` is the key's USB HID usage,
// which is SDL's scancode.
void PushKey(int usbUsage, bool down, uint32_t windowId = 0);
void PushMouseMotion(int dx, int dy, int x = 0, int y = 0);
void PushWheel(int notches);
// `button`: 1 left, 2 middle, 3 right, 4 and 5 side buttons.
void PushMouseButton(int button, bool down);
void PushText(const std::string& utf8);
// Pumps SDL's queue and drops what is in it, as the window's owner does once a frame.
void PumpEvents();

}  // namespace input::testing
