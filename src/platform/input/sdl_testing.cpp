/*
 * Creates virtual SDL pads and hidden windows and queues made-up SDL events. A pad goes through
 * SDL's virtual joystick driver, so values set on it become SDL's own device state, while the
 * keyboard, mouse, text and focus functions only push events and leave the state SDL keeps for
 * those devices alone. Rumble runs the other way, from SDL back into the pad's fields. Each object
 * starts the SDL subsystems it needs and quits them when destroyed.
 */
#include "platform/input/sdl_testing.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <stdexcept>

namespace input::testing {

VirtualPad::VirtualPad(const Layout& layout) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) throw std::runtime_error(SDL_GetError());
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(layout.gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    desc.naxes = Uint16(layout.axes);
    desc.nbuttons = Uint16(layout.buttons);
    desc.nhats = Uint16(layout.hats);
    desc.vendor_id = layout.vendor;
    desc.product_id = layout.product;
    desc.name = layout.name.c_str();
    // SDL hands this pointer back to Rumble, so the pad must stay at one address; the deleted copy
    // operations see to that.
    desc.userdata = this;
    if (layout.rumble) desc.Rumble = &VirtualPad::Rumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(SDL_GetError());
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) throw std::runtime_error(SDL_GetError());
}

VirtualPad::~VirtualPad() {
    Detach();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::Detach() {
    // Makes a second call harmless, such as the destructor's after an explicit Detach.
    if (!joystick_) return;
    SDL_Joystick* joystick = static_cast<SDL_Joystick*>(joystick_);
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    // Detaching takes a device index, which shifts as devices come and go, so it is looked up by
    // the instance id, which stays the same.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(joystick);
    joystick_ = nullptr;
}

void VirtualPad::SetAxis(int axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, value);
}

void VirtualPad::SetButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0);
}

void VirtualPad::SetHat(int hat, uint8_t mask) {
    SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(joystick_), hat, mask);
}

// SDL calls this with the pad as userdata. Only the newest levels are kept, and returning 0
// reports success.
int VirtualPad::Rumble(void* self, uint16_t low, uint16_t high) {
    auto* pad = static_cast<VirtualPad*>(self);
    pad->low_ = low, pad->high_ = high;
    ++pad->rumbles_;
    return 0;
}

Window::Window() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error(SDL_GetError());
    window_ = window;
    id_ = SDL_GetWindowID(window);
}

Window::~Window() {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id_;
    e.window.event = Uint8(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&e);
}

void PushKey(int usbUsage, bool down, uint32_t windowId) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The two numberings agree: 4 is the A key in both. keysym.sym stays 0, so a reader has to go
    // by the scancode.
    e.key.keysym.scancode = SDL_Scancode(usbUsage);
    SDL_PushEvent(&e);
}

void PushMouseMotion(int dx, int dy, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx, e.motion.yrel = dy;
    e.motion.x = x, e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushWheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void PushMouseButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = Uint8(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most 31 bytes and cuts the rest; the zeroed event leaves the last byte as the
    // terminator.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PumpEvents() {
    SDL_PumpEvents();
    // This also drops events pushed earlier but not yet polled; event watchers saw those when they
    // were pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace input::testing
