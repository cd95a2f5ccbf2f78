// The real input back end. Keys, mouse, text and focus come from SDL events, seen through an event
// watch whoever pumps the queue; controllers are read from SDL's joystick and game-controller
// state, which SDL refreshes while the queue is pumped.
#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/events/sdl_client_area.h"
#include "platform/input/input.h"
#include "platform/input/scancodes.h"
#include "platform/input/source.h"

namespace input {
namespace {

// All pads shaken through SDL share these driver identities, as pads of one driver do under
// DirectInput.
constexpr ControllerId kHapticDriver{0x53444C48, 0x4150, 0x5449, {'S', 'D', 'L', 'h', 'a', 'p', 't', 'c'}};
// Differs from kHapticDriver, so pads with plain rumble count as shaken by another driver. It must
// not be null, because a null driver means the pad cannot shake.
constexpr ControllerId kRumbleDriver{0x53444C52, 0x554D, 0x424C, {'S', 'D', 'L', 'r', 'u', 'm', 'b', 'l'}};

// Shifts SDL's signed range to 0..65535: -32768 becomes 0, 0 becomes 32768 (kAxisCentre) and 32767
// becomes 65535. Widening first keeps the sum from overflowing 16 bits.
int32_t Axis(int16_t value) { return int32_t(value) + 32768; }

// Both arguments must be -1, 0 or 1, as they index the table after adding 1. Right 1 and up 1 pick
// kAngles[2][2], 4500; 0 and 0 pick the centre, kPovCentred.
uint32_t HatAngle(int right, int up) {
    static const uint32_t kAngles[3][3] = {
        // right -1, 0, +1
        {22500, 18000, 13500},        // down
        {27000, kPovCentred, 9000},   // level
        {31500, 0, 4500},             // up
    };
    return kAngles[up + 1][right + 1];
}

// Opposite directions held together cancel out: left, right and up give right 0 and up 1, so angle
// 0.
uint32_t HatFromMask(uint8_t mask) {
    int right = ((mask & SDL_HAT_RIGHT) ? 1 : 0) - ((mask & SDL_HAT_LEFT) ? 1 : 0);
    int up = ((mask & SDL_HAT_UP) ? 1 : 0) - ((mask & SDL_HAT_DOWN) ? 1 : 0);
    return HatAngle(right, up);
}

// Scales percent to the 16-bit motor range, rounding down: 80 gives 80 * 65535 / 100 = 52428.
// Clamping first keeps the result within Uint16.
Uint16 RumbleLevel(int strength) { return Uint16(std::clamp(strength, 0, 100) * 0xFFFF / 100); }

// The Source over SDL. Events reach OnEvent through the watch and collect under mutex_ until a
// reading takes them, while pads are opened and closed in Update and read straight from SDL.
// Controllers are addressed by identity and effects by handle, so callers hold no SDL pointer that
// an unplugged pad would leave dangling.
class SdlSource final : public Source {
public:
    explicit SdlSource(const SdlOptions& options) : window_(static_cast<SDL_Window*>(options.window)) {
        joysticks_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        // Without controller support the event subsystem is still started alone, so keyboard,
        // mouse and text go on working.
        if (!joysticks_) {
            std::fprintf(stderr, "input: no game controllers (%s)\n", SDL_GetError());
            SDL_InitSubSystem(SDL_INIT_EVENTS);
        }
        haptics_ = joysticks_ && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        // The window may already have focus, and then no gain event would follow, so the starting
        // state is asked for here. Without a window focused_ keeps its default, true.
        if (window_) {
            windowId_ = SDL_GetWindowID(window_);
            focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
        }
        // Comes last because the watch may run on another thread at once and reads windowId_ and
        // focused_.
        SDL_AddEventWatch(&SdlSource::Watch, this);
    }

    ~SdlSource() override {
        // The watch goes first, so that no event reaches an object being torn down. Pads are
        // closed next, while the subsystems their handles belong to still run.
        SDL_DelEventWatch(&SdlSource::Watch, this);
        for (Pad& pad : pads_) Close(pad);
        if (haptics_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        if (joysticks_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void Update() override {
        // With no window nobody else pumps the queue. Flushing loses no input, since the watch
        // sees each event before it is queued.
        if (!window_) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        if (joysticks_) FindPads();
    }

    bool Focused() const override {
        std::lock_guard lock(mutex_);
        return focused_;
    }
    // A device that compares this count with the one it saw when acquired notices a loss even if
    // focus has come back in between.
    uint32_t FocusLosses() const override {
        std::lock_guard lock(mutex_);
        return focusLosses_;
    }

    // Keys are stored under SDL's numbers and translated only here.
    void ReadKeys(KeyState& out) override {
        std::lock_guard lock(mutex_);
        out.fill(0);
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            if (!keys_[size_t(sc)]) continue;
            // Code 0 means DirectInput has no such key; writing it would mark entry 0 as held.
            if (uint8_t dik = DikFromSdlScancode(sc)) out[dik] = kKeyDown;
        }
    }

    void TakeMouse(MouseState& out) override {
        std::lock_guard lock(mutex_);
        out = mouse_;
        // Only the motion is used up. The buttons stay, as they change on press, release and focus
        // loss, not on reading.
        mouse_.dx = mouse_.dy = mouse_.wheel = 0;
    }

    void CursorPosition(int& x, int& y) const override {
        std::lock_guard lock(mutex_);
        x = cursorX_, y = cursorY_;
    }

    // Does nothing without a window, like the two cursor calls below.
    void SetRelativeMouse(bool on) override {
        if (window_) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }
    void SetCursorHidden(bool hidden) override {
        if (window_) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
    }
    void SetCursorClipped(bool clipped) override {
        if (window_) SDL_SetWindowGrab(window_, clipped ? SDL_TRUE : SDL_FALSE);
    }

    void SetTextInput(bool on) override {
        {
            // The lock ends before SDL is called: an event posted from inside that call would run
            // the watch on this thread, which would then lock mutex_ a second time and hang.
            std::lock_guard lock(mutex_);
            textInput_ = on;
        }
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    std::string TakeText() override {
        std::lock_guard lock(mutex_);
        // Leaves text_ empty, so each piece of text is handed out once.
        return std::exchange(text_, {});
    }

    std::vector<ControllerInfo> Controllers() const override {
        std::vector<ControllerInfo> out;
        for (const Pad& pad : pads_) out.push_back(pad.info);
        return out;
    }

    bool ReadController(const ControllerId& id, ControllerState& out) override {
        Pad* pad = Find(id);
        if (!pad) return false;
        // Starting from a default state makes axes and hats the pad lacks read as centred, and
        // clears buttons held in an earlier reading.
        out = ControllerState{};
        if (pad->controller) {
            ReadGameController(pad->controller, out);
        } else {
            ReadJoystick(pad->joystick, out);
        }
        return true;
    }

    // Only stores the description; the upload to the pad waits for StartEffect. Returns -1 for a
    // pad that is not attached or cannot shake, otherwise a handle counting up from 0.
    int CreateEffect(const ControllerId& id, const EffectDesc& desc) override {
        Pad* pad = Find(id);
        if (!pad || pad->info.forceFeedbackDriver.IsNull()) return -1;
        effects_[nextEffect_] = {id, desc, -1};
        return nextEffect_++;
    }

    // Plays through the haptic device when it can take the effect, otherwise through plain rumble.
    // A haptic effect that was uploaded but fails to run returns false without trying rumble.
    bool StartEffect(const ControllerId& id, int handle, int iterations) override {
        Pad* pad = Find(id);
        auto it = effects_.find(handle);
        if (!pad || it == effects_.end() || !(it->second.owner == id)) return false;
        StoredEffect& effect = it->second;
        if (pad->haptic) {
            // Uploads at the first start and again after a replug, when the pad has a new haptic
            // device. A failed upload leaves -1, so the next start tries again.
            if (effect.hapticId < 0 || effect.hapticOf != pad->haptic) {
                SDL_HapticEffect made = HapticEffect(pad->haptic, effect.desc);
                effect.hapticId = made.type ? SDL_HapticNewEffect(pad->haptic, &made) : -1;
                effect.hapticOf = pad->haptic;
            }
            if (effect.hapticId >= 0) return SDL_HapticRunEffect(pad->haptic, effect.hapticId, Uint32(iterations)) == 0;
        }
        Uint16 level = RumbleLevel(effect.desc.strength);
        // Rumble has no repeat count, so the repeats become one long run: 250 ms three times is
        // 750 ms. The product is taken in 64 bits and capped to what Uint32 holds.
        Uint32 length = std::min<Uint64>(Uint64(effect.desc.lengthMs) * Uint64(iterations), 0xFFFFFFFFu);
        return SDL_JoystickRumble(pad->joystick, level, level, length) == 0;
    }

    void StopEffects(const ControllerId& id) override {
        Pad* pad = Find(id);
        if (!pad || pad->info.forceFeedbackDriver.IsNull()) return;
        // Both ways are stopped, because a pad with a haptic device may be shaking through the
        // rumble fallback of StartEffect.
        if (pad->haptic) SDL_HapticStopAll(pad->haptic);
        if (SDL_JoystickHasRumble(pad->joystick)) SDL_JoystickRumble(pad->joystick, 0, 0, 0);
    }

    void DestroyEffect(const ControllerId& id, int handle) override {
        auto it = effects_.find(handle);
        if (it == effects_.end() || !(it->second.owner == id)) return;
        // The SDL effect is freed only on the device it was uploaded to. If the pad is gone, Close
        // has already reset these fields and only the stored entry is left to erase.
        if (Pad* pad = Find(id); pad && pad->haptic == it->second.hapticOf && it->second.hapticId >= 0) {
            SDL_HapticDestroyEffect(pad->haptic, it->second.hapticId);
        }
        effects_.erase(it);
    }

private:
    // Holds raw SDL handles and has no destructor, so it can be copied into pads_ freely, but
    // Close must run once before an entry is erased.
    struct Pad {
        // SDL's number for this one plugging in. It tells pads apart in FindPads, while
        // info.instance is the identity callers use.
        SDL_JoystickID instanceId = -1;
        SDL_JoystickGUID model{};
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;  // when SDL knows the pad's layout
        SDL_Haptic* haptic = nullptr;
        ControllerInfo info;
    };

    // An effect as asked for, plus its upload if there is one. It stays when the pad is unplugged
    // and is uploaded anew when a pad with the owner's identity starts it.
    struct StoredEffect {
        ControllerId owner;
        EffectDesc desc;
        int hapticId = -1;
        SDL_Haptic* hapticOf = nullptr;  // the device the effect was uploaded to
    };

    // SDL takes a plain function, so the object travels as the user pointer. SDL ignores the
    // result of a watch, so 0 does not drop the event.
    static int SDLCALL Watch(void* self, SDL_Event* event) {
        static_cast<SdlSource*>(self)->OnEvent(*event);
        return 0;
    }

    // Runs on the thread that posts the event, hence the lock. Device state is only gathered here;
    // it is handed out by ReadKeys, TakeMouse and TakeText.
    void OnEvent(const SDL_Event& e) {
        std::lock_guard lock(mutex_);
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.scancode >= 0 && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
                // Key repeats arrive as further SDL_KEYDOWN events and just set the same flag
                // again.
                keys_[size_t(e.key.keysym.scancode)] = e.type == SDL_KEYDOWN;
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches are skipped, here and for wheel and
            // buttons.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Sums the motion, as several events may come between two readings.
            mouse_.dx += e.motion.xrel;
            mouse_.dy += e.motion.yrel;
            // In client coordinates: below the window's menu bar.
            cursorX_ = e.motion.x, cursorY_ = e.motion.y - sdl_client_area::MenuBarHeightOf(e.motion.windowID);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports the opposite sign, so it is turned back: y = -1 flipped adds
            // +120, the same as y = 1 on a normal wheel.
            mouse_.wheel += 120 * e.wheel.y * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int index = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                        : e.button.button == SDL_BUTTON_X1     ? 3
                                                               : -1;
            // Buttons beyond the four of MouseState have index -1 and are ignored.
            if (index >= 0) mouse_.buttons[index] = e.type == SDL_MOUSEBUTTONDOWN ? kKeyDown : 0;
            break;
        }
        case SDL_TEXTINPUT:
            if (textInput_) text_ += e.text.text;
            break;
        case SDL_WINDOWEVENT:
            // Focus of the program's other windows does not matter. With no window there is no
            // focus to lose.
            if (!window_ || e.window.windowID != windowId_) break;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                focused_ = false;
                ++focusLosses_;
                // Releases made while another window has focus may not arrive here, so everything
                // held is let go now; otherwise a key could stay down after focus returns.
                keys_.fill(false);
                std::fill(std::begin(mouse_.buttons), std::end(mouse_.buttons), 0);
            }
            break;
        default:
            break;
        }
    }

    // Opens pads plugged in since the last call and closes those pulled out.
    void FindPads() {
        std::vector<SDL_JoystickID> present;
        int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            // The index is only a place in SDL's current list and shifts as pads come and go, so
            // pads are matched by instance id. A negative id means the index is not valid.
            SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(index);
            if (instanceId < 0) continue;
            present.push_back(instanceId);
            if (std::none_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instanceId == instanceId; })) {
                Open(index, instanceId);
            }
        }
        // Erasing moves the later pads, so pointers from Find must not be kept across Update.
        for (auto it = pads_.begin(); it != pads_.end();) {
            if (std::find(present.begin(), present.end(), it->instanceId) == present.end()) {
                Close(*it);
                it = pads_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Adds the pad to pads_ only if SDL can open it. A pad that fails is not remembered, so
    // FindPads tries it again at the next Update.
    void Open(int index, SDL_JoystickID instanceId) {
        Pad pad;
        pad.instanceId = instanceId;
        pad.model = SDL_JoystickGetDeviceGUID(index);
        if (SDL_IsGameController(index)) {
            pad.controller = SDL_GameControllerOpen(index);
            pad.joystick = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
        }
        // Also the fallback when SDL knows the layout but cannot open the pad as a game
        // controller; it is then read as a plain joystick.
        if (!pad.joystick) pad.joystick = SDL_JoystickOpen(index);
        if (!pad.joystick) return;
        // Finds the lowest ordinal no attached twin uses. With twins at 0 and 1, pulling out 0
        // frees it, and an identical pad found in a later Update becomes 0 and takes over that
        // identity with its effects.
        uint32_t ordinal = 0;
        auto taken = [&](uint32_t n) {
            ControllerId id = MakeControllerId(pad.model.data, n);
            return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.info.instance == id; });
        };
        while (taken(ordinal)) ++ordinal;
        pad.info.instance = MakeControllerId(pad.model.data, ordinal);
        const char* name = SDL_JoystickName(pad.joystick);
        pad.info.name = name ? name : "";
        // Haptics are preferred as they offer more effect kinds. If opening them fails, haptic
        // stays null and the rumble test below decides.
        if (haptics_ && SDL_JoystickIsHaptic(pad.joystick) == SDL_TRUE) pad.haptic = SDL_HapticOpenFromJoystick(pad.joystick);
        if (pad.haptic) {
            pad.info.forceFeedbackDriver = kHapticDriver;
        } else if (SDL_JoystickHasRumble(pad.joystick)) {
            pad.info.forceFeedbackDriver = kRumbleDriver;
        }
        pads_.push_back(pad);
    }

    void Close(Pad& pad) {
        // Forgets uploads to this device. SDL could later open another at the same address, and
        // StartEffect would then take the old effect ids for valid ones.
        for (auto& [handle, effect] : effects_) {
            if (effect.hapticOf == pad.haptic) effect.hapticOf = nullptr, effect.hapticId = -1;
        }
        // The haptic device was opened from the joystick, so it is closed before it.
        if (pad.haptic) SDL_HapticClose(pad.haptic);
        // Closing the game controller also gives up the joystick obtained from it, which must not
        // be closed separately.
        if (pad.controller) {
            SDL_GameControllerClose(pad.controller);
        } else {
            SDL_JoystickClose(pad.joystick);
        }
    }

    Pad* Find(const ControllerId& id) {
        for (Pad& pad : pads_) {
            if (pad.info.instance == id) return &pad;
        }
        return nullptr;
    }

    static void ReadGameController(SDL_GameController* c, ControllerState& out) {
        out.x = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        out.y = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        out.rx = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        out.ry = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        int left = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        int right = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        // The two triggers share one axis: left fully pulled gives 32768 + 32767 = 65535, and
        // equal pulls cancel out to 32768.
        out.z = std::clamp(kAxisCentre + left - right, 0, 65535);
        // The place in this table is the button number callers see (A is 0, start is 7), so
        // reordering it would change what existing bindings mean. It must not outgrow the 32
        // entries of out.buttons.
        static const SDL_GameControllerButton kButtons[] = {
            SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_MISC1,
            SDL_CONTROLLER_BUTTON_PADDLE1, SDL_CONTROLLER_BUTTON_PADDLE2, SDL_CONTROLLER_BUTTON_PADDLE3,
            SDL_CONTROLLER_BUTTON_PADDLE4, SDL_CONTROLLER_BUTTON_TOUCHPAD,
        };
        for (size_t i = 0; i < std::size(kButtons); ++i) {
            if (SDL_GameControllerGetButton(c, kButtons[i])) out.buttons[i] = kKeyDown;
        }
        auto held = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) ? 1 : 0; };
        out.pov[0] = HatAngle(held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                              held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    }

    static void ReadJoystick(SDL_Joystick* j, ControllerState& out) {
        // The order sets which joystick axis feeds which field: axis 3 goes to rx, axis 7 to
        // sliders[1]. Further axes are not read.
        int32_t* axes[] = {&out.x, &out.y, &out.z, &out.rx, &out.ry, &out.rz, &out.sliders[0], &out.sliders[1]};
        int axisCount = std::min(SDL_JoystickNumAxes(j), int(std::size(axes)));
        for (int i = 0; i < axisCount; ++i) *axes[i] = Axis(SDL_JoystickGetAxis(j, i));
        int hats = std::min(SDL_JoystickNumHats(j), 4);
        for (int i = 0; i < hats; ++i) out.pov[i] = HatFromMask(SDL_JoystickGetHat(j, i));
        int buttons = std::min(SDL_JoystickNumButtons(j), 32);
        for (int i = 0; i < buttons; ++i) {
            if (SDL_JoystickGetButton(j, i)) out.buttons[i] = kKeyDown;
        }
    }

    // Picks the nearest effect the device supports. Constant falls back to left/right rumble and
    // then to sine, Rumble to sine, and Sine to nothing else. If none fits, type stays 0, which
    // StartEffect takes as a sign to use plain rumble.
    static SDL_HapticEffect HapticEffect(SDL_Haptic* haptic, const EffectDesc& desc) {
        unsigned supported = SDL_HapticQuery(haptic);
        SDL_HapticEffect e{};
        Uint32 length = desc.lengthMs;
        // These levels are signed, so full strength is 32767: 80 percent gives 80 * 32767 / 100 =
        // 26213.
        Sint16 level = Sint16(std::clamp(desc.strength, 0, 100) * 0x7FFF / 100);
        if (desc.kind == EffectKind::Constant && (supported & SDL_HAPTIC_CONSTANT)) {
            e.type = SDL_HAPTIC_CONSTANT;
            e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
            e.constant.direction.dir[0] = 1;
            e.constant.length = length;
            e.constant.level = level;
        } else if (desc.kind != EffectKind::Sine && (supported & SDL_HAPTIC_LEFTRIGHT)) {
            e.type = SDL_HAPTIC_LEFTRIGHT;
            e.leftright.length = length;
            e.leftright.large_magnitude = e.leftright.small_magnitude = RumbleLevel(desc.strength);
        } else if (supported & SDL_HAPTIC_SINE) {
            e.type = SDL_HAPTIC_SINE;
            e.periodic.direction.type = SDL_HAPTIC_CARTESIAN;
            e.periodic.direction.dir[0] = 1;
            // In milliseconds, so 25 swings a second.
            e.periodic.period = 40;
            e.periodic.magnitude = level;
            e.periodic.length = length;
        }
        return e;
    }

    // Not owned; null means there is no window.
    SDL_Window* const window_;
    uint32_t windowId_ = 0;
    // Which subsystems started, so that the destructor quits only those and Update looks for pads
    // only when it can.
    bool joysticks_ = false, haptics_ = false;

    // Filled by the event watch, which may run on any thread that posts an event.
    mutable std::mutex mutex_;
    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    MouseState mouse_;
    int cursorX_ = 0, cursorY_ = 0;
    bool focused_ = true;
    uint32_t focusLosses_ = 0;
    bool textInput_ = false;
    std::string text_;

    // Not guarded by mutex_, as the watch does not touch pads or effects. Update and the
    // controller and effect calls must therefore share one thread.
    std::vector<Pad> pads_;
    std::map<int, StoredEffect> effects_;
    int nextEffect_ = 0;
};

}  // namespace

// The System owns the source, so the event watch stays in place until the System is destroyed.
std::unique_ptr<System> CreateSdlSystem(const SdlOptions& options) {
    return std::make_unique<System>(std::make_unique<SdlSource>(options));
}

}  // namespace input
