// The game object's input: opening the devices, the poll of every frame with its key latches,
// text entry and input slots, binding capture, default bindings and force feedback.
#include <algorithm>
#include <cstring>

#include "platform/gfx/driver.h"
#include "platform/os/numbers.h"
#include "shell/global_state.h"
#include "shell/input/key_latches.h"
#include "shell/input/key_names.h"
#include "shell/input/scan_codes.h"
#include "shell/input/text_entry.h"
#include "game/game.h"

namespace {

// Slots 0 and 1 read the two keyboard tables; slot 2 reads the first controller, slot 3 the
// second, and so on.
constexpr int kKeyboardTables = 2;
constexpr int kResetSlots = 8;           // the slots the device start-up clears
// Tested with a bitwise and, so either of the two bits is enough to count as held.
constexpr uint8_t kButtonHeld = 0x81;
constexpr int32_t kNoInput = int32_t(0x80004005);
const char* const kEffectFile = "ForceFeedback//hittank.ffe";

// Capture arms an axis inside the centre band and binds it near either end.
constexpr int32_t kCentreLow = 24000, kCentreHigh = 40000;
// The gaps between these limits and the centre band do nothing: a reading of 50000 neither arms an
// axis nor binds it.
constexpr int32_t kCaptureLow = 8000, kCaptureHigh = 57000;

bool Ok(input::Status status) { return status == input::Status::Ok; }

// Slot 1 gives -1 and slot 5 gives 3. The index may name a controller that is not connected, so
// users check it against the size of joysticks.
int JoystickIndexOfSlot(int slot) { return slot < kKeyboardTables ? -1 : slot - kKeyboardTables; }

// Unacquires and closes the keyboard, the mouse and every controller with its effects.
void CloseDevices(Game& game) {
    // The devices are let go before the clear destroys the objects that own them.
    for (auto& joystick : game.joysticks) joystick->device->Unacquire();
    game.joysticks.clear();
    if (game.keyboard) game.keyboard->Unacquire();
    if (game.mouse) game.mouse->Unacquire();
    // Both point at objects of the input system, so they are forgotten rather than deleted.
    // PollInput takes null as closed.
    game.keyboard = nullptr;
    game.mouse = nullptr;
}

// A direction between the four main ones shows as its number: 4500 on hat 0 gives "POV 0, 4500".
std::string PovName(int hat, uint32_t angle) {
    switch (angle) {
        case 0: return os::FormatC("POV %d, up", hat);
        case 9000: return os::FormatC("POV %d, right", hat);
        case 18000: return os::FormatC("POV %d, down", hat);
        case 27000: return os::FormatC("POV %d, left", hat);
        default: return os::FormatC("POV %d, %d", hat, int(angle));
    }
}

}  // namespace

// Rebuilds every slot whole, unlike InitInput, which keeps the basic flag of the first slots.
void Game::InitInputState() {
    keyboardBindings = {};
    joysticks.clear();
    for (int i = 0; i < kInputSlots; ++i) inputSlots[size_t(i)] = {.joystickIndex = JoystickIndexOfSlot(i)};
    keyboard = nullptr;
    mouse = nullptr;
    textEntryActive = false;
    keyCaptured = false;
    keyRepeatCounter.fill(0);
}

// Can be called again: the devices are closed and reopened while an existing input system is kept.
// Returns 0, or kNoInput when there is no native window to create the system for; by then the old
// devices are already closed.
int32_t Game::InitInput() {
    CloseDevices(*this);
    if (!inputSystem) {
        void* native = window ? window->NativeHandle() : nullptr;
        if (!native) return kNoInput;
        inputSystem = input::CreateSdlSystem({.window = native});
    }
    // An acquisition that fails now is left to the poll, which tries again every frame.
    keyboard = &inputSystem->GetKeyboard();
    keyboard->Acquire();
    mouse = &inputSystem->GetMouse();
    mouse->SetExclusive(true);
    mouse->Acquire();

    for (const input::ControllerInfo& info : inputSystem->Controllers()) {
        if (joysticks.size() >= size_t(input::kMaxControllers)) break;
        std::unique_ptr<input::Controller> device = inputSystem->OpenController(info.instance);
        // A controller that does not open is skipped without leaving a gap, so its would-be slot
        // goes to the next one that does.
        if (!device) continue;
        auto joystick = std::make_unique<Joystick>();
        joystick->instanceGuid = info.instance;
        joystick->forceFeedbackDriverGuid = info.forceFeedbackDriver;
        joystick->name = info.name;
        device->Acquire();
        joystick->device = std::move(device);
        joysticks.push_back(std::move(joystick));
    }
    // Every controller shaken by a driver that can shake plays the hit effects.
    for (const input::ControllerInfo& info : inputSystem->Controllers(true)) {
        for (auto& joystick : joysticks) {
            if (joystick->forceFeedbackDriverGuid == info.forceFeedbackDriver) joystick->hasForceFeedback = true;
        }
    }
    for (auto& joystick : joysticks) {
        if (joystick->hasForceFeedback)
            joystick->effects = std::make_unique<ForceFeedbackEffects>(*joystick->device, kEffectFile);
    }

    for (int i = 0; i < kInputSlots; ++i) {
        InputSlot& slot = inputSlots[size_t(i)];
        // Slots 0 to 7 lose everything but their basic flag; any later slot keeps its values and
        // only has its joystick index set again.
        if (i < kResetSlots) slot = {.basic = slot.basic};
        slot.joystickIndex = JoystickIndexOfSlot(i);
    }
    return 0;
}

// The devices go before the system they came from. Until InitInput runs again, PollInput returns
// at once.
void Game::ReleaseInput() {
    CloseDevices(*this);
    inputSystem.reset();
}

// The order matters: the key latches are worked out first, text entry then uses them up, and the
// mouse, the binding tables and the controllers are read before the slots are filled from them.
// Each early return leaves the slots at their last values.
void Game::PollInput() {
    if (!inputSystem || !keyboard || !mouse) return;
    inputSystem->Update();

    // A keyboard that cannot be read (the window lost focus) drops its latches; while it cannot
    // be acquired again nothing of the poll runs and the slots keep their values.
    input::KeyState keys;
    if (!Ok(keyboard->GetState(keys))) {
        keyReleased.fill(0);
        keyHeld.fill(0);
        if (!Ok(keyboard->Acquire()) || !Ok(keyboard->GetState(keys))) return;
    }
    keyState = keys;
    UpdateKeyLatches(keyState, keyHeld, keyReleased, keyPressedRepeat, keyRepeatCounter);

    if (textEntryActive) {
        if (keyReleased[kKeyReturn]) {
            // The latch is cleared once used, so code that looks at it later in the frame does not
            // act on the same key press again.
            keyReleased[kKeyReturn] = 0;
            EndTextEntry(false);
        } else if (keyReleased[kKeyEscape]) {
            keyReleased[kKeyEscape] = 0;
            EndTextEntry(true);
        } else {
            TextEntryStep(textBuffer, textMaxSize, keyState, keyReleased, keyPressedRepeat);
        }
    }

    input::MouseState pointer;
    // A failed read gets one new acquisition and one more read. If that fails too, the rest of the
    // poll is dropped, so the binding tables, controllers and slots are not refreshed either.
    if (!Ok(mouse->GetState(pointer)) && (!Ok(mouse->Acquire()) || !Ok(mouse->GetState(pointer)))) return;
    mouseButton0 = pointer.buttons[0] != 0;
    mouseButton1 = pointer.buttons[1] != 0;
    mouseDeltaX = float(pointer.dx);
    mouseWheel = float(pointer.wheel);

    for (ControlBindings& table : keyboardBindings) table.UpdateFromKeys(keyState);

    for (auto& joystick : joysticks) {
        input::Controller& device = *joystick->device;
        if (!Ok(device.Poll())) device.Acquire();
        // A controller that cannot be read (unplugged) reads as let go.
        if (!Ok(device.GetState(joystick->state))) joystick->state = {};
        joystick->bindings.UpdateFromJoystick(joystick->state);
    }

    // With three controllers open, slots 0 to 4 are filled, as far as kInputSlots allows; slots
    // past that are not touched here.
    const int devices = std::min<int>(kInputSlots, kKeyboardTables + int(joysticks.size()));
    for (int j = 0; j < devices; ++j) {
        const ControlBindings& table = j < kKeyboardTables ? keyboardBindings[size_t(j)] : joysticks[size_t(j - 2)]->bindings;
        TableReading r = j < kKeyboardTables ? ReadKeyboardTable(table) : ReadControllerTable(table);
        // The mouse belongs to slot 0 alone. Its movement is added to the turn from the keys, and
        // its buttons and wheel are joined by "or", so key and mouse can each trigger the action.
        if (j == 0) {
            r.turn += globalState.mouseSensitivity * mouseDeltaX;
            r.fire = r.fire || mouseButton0;
            r.buttonB = r.buttonB || mouseWheel != 0;
            r.buttonA = r.buttonA || mouseButton1;
        }
        InputSlot& slot = inputSlots[size_t(j)];
        // Copied ahead of the frozen test, so a frozen slot still follows its table's flag while
        // its movement and buttons stay as they were.
        slot.basic = table.basic;
        if (slot.frozen) continue;
        // Has to come before slot.fire is overwritten, since it compares the last poll with this
        // one: held then and let go now gives true.
        slot.fireReleased = slot.fire && !r.fire;
        slot.moveX = r.moveX;
        slot.moveY = 0;
        slot.moveZ = r.moveZ;
        slot.turn = r.turn;
        slot.fire = r.fire;
        slot.buttonB = r.buttonB;
        slot.buttonA = r.buttonA;
    }
}

// Works on the key and controller states the last PollInput stored, so it sees nothing newer than
// that poll. A device number without a table or controller binds nothing.
void Game::CaptureBinding(int device) {
    if (device == 0 || device == 1) {
        ControlBindings& table = keyboardBindings[size_t(device)];
        for (int k = 0; k < input::kKeyCount; ++k) {
            // Escape cannot be bound. The loop does not stop at the first hit, so with several
            // keys down each is passed to BindKey in ascending order.
            if (k == kKeyEscape || !(keyState[size_t(k)] & input::kKeyDown)) continue;
            table.BindKey(k, KeyName(k));
            keyCaptured = true;
        }
    } else if (device >= kKeyboardTables && size_t(device - kKeyboardTables) < joysticks.size()) {
        Joystick& joystick = *joysticks[size_t(device - kKeyboardTables)];
        const input::ControllerState& s = joystick.state;
        ControlBindings& table = joystick.bindings;
        for (int b = 0; b < kMaxButtons; ++b) {
            if (!(s.buttons[b] & kButtonHeld)) continue;
            table.BindKey(b, os::FormatC("Button %d", b));
            keyCaptured = true;
        }
        for (int h = 0; h < kMaxPovHats; ++h) {
            if (PovCentred(s.pov[h])) continue;
            table.BindPov(h, int(s.pov[h]), PovName(h, s.pov[h]));
            keyCaptured = true;
        }
        static constexpr struct {
            BindingType type;
            const char* name;
        } kAxes[] = {
            {BindingType::AxisX, "x-axis"},  {BindingType::AxisRx, "x-rotaxis"}, {BindingType::AxisY, "y-axis"},
            {BindingType::AxisRy, "y-rotaxis"}, {BindingType::AxisZ, "z-axis"},  {BindingType::AxisRz, "z-rotaxis"},
        };
        for (const auto& axis : kAxes) {
            int32_t v = AxisValue(s, axis.type);
            // The index relies on the axis types standing together in BindingType, starting at
            // AxisX.
            bool& centred = axisCentred[size_t(axis.type) - size_t(BindingType::AxisX)];
            // An axis has to be seen near its centre before it can bind. A stick at 32000 is armed
            // by one call, and a later reading of 60000 binds it; a control that rests at 0 is not
            // armed there, so it does not bind by itself.
            if (!centred) {
                centred = v > kCentreLow && v < kCentreHigh;
            } else if (v < kCaptureLow || v > kCaptureHigh) {
                table.BindAxis(axis.type, axis.name);
                keyCaptured = true;
            }
        }
    }
    // keyCaptured is raised but not lowered in this method, and while it stays set each call
    // disarms the axes again.
    if (keyCaptured) axisCentred.fill(false);
}

// Reaches only the controllers open at this moment; those opened by a later InitInput need another
// call.
void Game::SetDefaultBindings() {
    for (int layout = 0; layout < kKeyboardTables; ++layout) SetDefaultKeyboardBindings(keyboardBindings[size_t(layout)], layout);
    for (auto& joystick : joysticks) SetDefaultControllerBindings(joystick->bindings);
}

// The buffer stays the caller's and PollInput edits it in place, so it must live until
// EndTextEntry. The size includes the closing zero: with 16, at most 15 characters are backed up.
// A null buffer or a size below 1 leaves a running entry as it is.
void Game::BeginTextEntry(char* buffer, int size) {
    if (!buffer || size < 1) return;
    textEntryActive = true;
    textBuffer = buffer;
    textMaxSize = size;
    textBackup.assign(buffer, strnlen(buffer, size_t(size) - 1));
}

// Return ends the entry with false and keeps the typed text; Escape passes true and puts the
// backup back. A second call does nothing, as the entry is no longer active.
void Game::EndTextEntry(bool restore) {
    if (!textEntryActive) return;
    if (restore && textBuffer) {
        size_t length = std::min(textBackup.size(), size_t(textMaxSize) - 1);
        std::memcpy(textBuffer, textBackup.data(), length);
        textBuffer[length] = '\0';
    }
    textEntryActive = false;
    textBuffer = nullptr;
    textMaxSize = 0;
    textBackup.clear();
}

// The slot is recognised by its address within inputSlots, not by its values, so a copy of a slot
// plays nothing. The fourth slot, index 3, leads to joysticks[1].
void Game::PlayForceFeedback(const InputSlot& slot) {
    // Only the slots this machine polls have a controller here; a slot that came over the network
    // names none of ours, whatever its joystick index says.
    for (size_t i = kKeyboardTables; i < inputSlots.size(); ++i) {
        if (&inputSlots[i] != &slot) continue;
        size_t index = i - kKeyboardTables;
        if (index < joysticks.size() && joysticks[index]->hasForceFeedback && joysticks[index]->effects)
            joysticks[index]->effects->Play();
        return;
    }
}
