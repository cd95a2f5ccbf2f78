// The controller's life, its input poll, its frame and the save job.
#include "editor/editor_controller.h"

#include <algorithm>

#include "editor/editor_keys.h"

#include "platform/gfx/driver.h"
#include "platform/input/input.h"
#include "platform/os/message_box.h"
#include "platform/os/numbers.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "world/ai/tank_controller.h"
#include "world/data/game_data.h"
#include "world/map/camera_update.h"
#include "world/map/map_drawing.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"

// Starts near the step of a 21 ms frame (21 * 0.002 * 120 = 5.04), so the first frames already
// move at a plausible speed; UpdateFrame then blends each frame's step into it.
float editorSmoothedStep = 5.0f;

namespace {

// Serves the lists and the vectors of owned pointers alike; emptying the container straight after
// the deletes leaves no dangling pointer in it.
template <typename Container>
void DeleteAll(Container& objects) {
    for (auto* object : objects) delete object;
    objects.clear();
}

}  // namespace

// The given input system is moved into place before the body runs, because CreateDeviceObjects
// ends in InitInput, which makes an SDL one only when none is there.
EditorController::EditorController(gfx::Window* window, gfx::Device* device, int width, int height,
                                   const char* statsText, EditorApp* app, std::unique_ptr<input::System> input)
    : inputSystem(std::move(input)), statsText(statsText), app(app) {
    CreateDeviceObjects(window, device, width, height);
    globalState.effectRendering = false;
}

// The placed objects go first, while the map and the device graphics still exist.
EditorController::~EditorController() {
    DeleteAllObjects();
    ReleaseTextures();
    DeleteAll(cornerPosts);
    // Reset by hand because deviceMapGraphics_ is declared after the map: left to the implicit
    // member destruction, the graphics would be destroyed before the map.
    map.reset();
    meshDrawer_.reset();
    ReleaseDevices();
}

// Works without a device too: the scene states, the map graphics and the mesh drawer are then left
// out, mapGraphics is null, and only the screen size and the input are set up.
void EditorController::CreateDeviceObjects(gfx::Window* window, gfx::Device* device, int width, int height) {
    this->window = window;
    this->device = device;
    globalState.device = device;
    globalState.screenWidth = width;
    globalState.screenHeight = height;
    if (device) {
        SetSceneDeviceStates(*device);
        deviceMapGraphics_ = std::make_unique<DeviceMapGraphics>(*device);
        meshDrawer_ = std::make_unique<MapMeshDrawer>(*device);
    }
    mapGraphics = deviceMapGraphics_.get();
    InitInput();
}

// Returns -1 when no input system could be made; PollInput then returns at once on every frame. An
// input system that is already there is kept and only acquired.
int32_t EditorController::InitInput() {
    if (!inputSystem) {
        input::SdlOptions options;
        options.window = window ? window->NativeHandle() : nullptr;
        inputSystem = input::CreateSdlSystem(options);
    }
    if (!inputSystem) return -1;
    keyboardOpen = true;
    inputSystem->GetKeyboard().Acquire();
    // The mouse stays as the window shows it: the editor reads its buttons and the cursor.
    inputSystem->GetMouse().SetExclusive(false);
    mouseOpen = true;
    inputSystem->GetMouse().Acquire();
    cursorX = cursorY = 0;
    return 0;
}

// A second call finds no input system and does nothing.
void EditorController::ReleaseDevices() {
    if (!inputSystem) return;
    inputSystem->GetKeyboard().Unacquire();
    inputSystem->GetMouse().Unacquire();
    keyboardOpen = mouseOpen = false;
    inputSystem.reset();
}

bool EditorController::InitFontAndData() {
    if (device && globalState.font) globalState.font->CreateDeviceObjects(*device);
    Init();
    return true;
}

void EditorController::Init() {
    os::SRand(os::TickCount());
    if (device) {
        LoadTextures(*device);
        LoadModels(*device);
    }
    // The buttons copy sprite pointers out of globalState.textures, so this has to come after
    // LoadTextures.
    CreateToolButtons();
    // The camera looks straight down before the new map takes its bounds from the view.
    Camera& camera = globalState.camera;
    camera.yaw = 0;
    camera.pitch = globalState.pi - 0.0001f;
    UpdateCamera(camera, 0, nullptr);
    NewMap();
    LoadObjectsFromMap();
    // Taken last, so that the time spent loading does not count as part of the first frame step.
    lastFrameTick = os::TickCount();
}

void EditorController::RestoreDeviceObjects() {
    if (device) {
        SetSceneDeviceStates(*device);
        SetupSceneLight(*device);
    }
    if (globalState.font) globalState.font->RestoreDeviceObjects();
    RestartFrameClock();
}

void EditorController::InvalidateDeviceObjects() {
    for (Sprite2D* sprite : globalState.textures)
        if (sprite) sprite->ReleaseSprite();
    if (globalState.font) globalState.font->InvalidateDeviceObjects();
}

void EditorController::DeleteAllObjects() {
    // The controllers go before the tank starts they were made for.
    tankStartControllers.clear();
    DeleteAll(turrets);
    DeleteAll(tankStarts);
    DeleteAll(volcanoes);
    DeleteAll(bases);
    DeleteAll(factories);
    // The selections point at, or index into, the containers just emptied. Volcanoes and factories
    // are selected by index, so -1 rather than null means none.
    selectedTankStart = nullptr;
    selectedTurret = nullptr;
    selectedBase = nullptr;
    selectedVolcano = selectedFactory = -1;
    grabbedHint = nullptr;
}

void EditorController::ClearCorners() {
    corners.fill({});
    cornerCount = 0;
    DeleteAll(cornerPosts);
}

// --- Input.

bool EditorController::TakeReleased(int key) {
    // Reading consumes the latch, so one key release triggers one action, and the first caller to
    // ask for the key in a frame is the one that gets it.
    const bool released = keyReleased[size_t(key)];
    keyReleased[size_t(key)] = false;
    return released;
}

void EditorController::ClearKeyLatches() {
    keyReleased.fill(false);
    keyHeld.fill(false);
}

void EditorController::ClearClickState() {
    leftDown = rightDown = false;
    leftClick = rightClick = false;
    // Without this, a button pressed before the call and seen up at the next poll would still
    // count as a click.
    leftArmed = rightArmed = false;
    ClearKeyLatches();
}

void EditorController::RestartFrameClock() { lastFrameTick = os::TickCount(); }

void EditorController::PollInput() {
    if (!inputSystem) return;
    inputSystem->Update();
    if (inputBlocked_) {
        // Under an open menu nothing reaches the map, and nothing pressed meanwhile counts later.
        keyState.fill(0);
        // Both are needed: KeyDown reads keyState, while TakeReleased reads the latches. The
        // cursor position keeps its last value, since the return comes before it is read.
        ClearClickState();
        return;
    }

    input::Keyboard& keyboard = inputSystem->GetKeyboard();
    input::KeyState now;
    if (keyboard.GetState(now) == input::Status::Ok) {
        std::copy(now.begin(), now.end(), keyState.begin());
    } else {
        // What the keys did since the last good read is unknown, so releases latched earlier are
        // dropped.
        ClearKeyLatches();
        if (keyboard.Acquire() != input::Status::Ok) return;
    }
    // Finds releases by comparing with the previous poll: a key with bit 0x80 set at one poll and
    // clear at the next gets its latch. The latch then stays set over later frames until
    // TakeReleased or a clear removes it.
    for (size_t k = 0; k < keyState.size(); ++k) {
        const bool down = (keyState[k] & 0x80) != 0;
        if (!down && keyHeld[k]) keyReleased[k] = true;
        keyHeld[k] = down;
    }

    input::Mouse& mouse = inputSystem->GetMouse();
    input::MouseState state;
    if (mouse.GetState(state) != input::Status::Ok) {
        mouse.Acquire();
        if (mouse.GetState(state) != input::Status::Ok) return;
    }
    leftDown = (state.buttons[0] & 0x80) != 0;
    rightDown = (state.buttons[1] & 0x80) != 0;
    // A click on the first frame a button is seen up after being seen down, for that frame only.
    auto click = [](bool down, bool& clicked, bool& armed) {
        // Tested first, so a click lasts one poll even if the button is already down again; that
        // new press is armed at the following poll if it is still held.
        if (clicked) {
            clicked = armed = false;
        } else if (down) {
            armed = true;
        } else if (armed) {
            clicked = true;
        }
    };
    click(leftDown, leftClick, leftArmed);
    click(rightDown, rightClick, rightArmed);
    int x = 0, y = 0;
    mouse.CursorPosition(x, y);
    cursorX = float(x);
    cursorY = float(y);
}

// --- Frame.

void EditorController::UpdateFrame() {
    // The tick difference is taken in 32 bits, so it stays exact and survives the wrap.
    const uint32_t now = os::TickCount();
    // With the factor 120 below, each millisecond is worth 0.24 units: a 16 ms frame gives 3.84.
    float step = float(now - lastFrameTick) * 0.002f;
    lastFrameTick = now;
    step *= 120;
    // Only a twentieth of a new step enters at once, which evens out uneven frames. From 5.0, a 16
    // ms frame gives 4.75 + 0.192 = 4.942, while a one-second stall (240) gives 4.75 + 12 = 16.75.
    editorSmoothedStep = editorSmoothedStep * 0.95f + step * 0.05f;
    step = editorSmoothedStep;
    if (map) UpdateCamera(globalState.camera, step, map.get());
    PollInput();
    ProcessInput(step);
    AdvanceSaveJob();
}

float SaveForAFrame(GameMap& map, const std::string& path, std::string* error, double budgetMs) {
    // The window keeps drawing the progress between frames, and the compile takes as few frames
    // as it can.
    const int64_t start = os::PerformanceCounter();
    // The lower bound of 1 keeps the division below from dividing by zero. At 10,000,000 counts a
    // second, 80,000 counts make 8 ms.
    const double frequency = double(std::max<int64_t>(os::PerformanceFrequency(), 1));
    float progress = 0;
    do {
        // At least one slice runs whatever the budget, so the job always moves on; the time is
        // checked only between slices, so a frame can overrun by up to one slice.
        progress = map.Save(path, error);
    } while (progress >= 0 && double(os::PerformanceCounter() - start) * 1000.0 / frequency < budgetMs);
    return progress;
}

void EditorController::AdvanceSaveJob() {
    if (saveState == SaveState::Compiling) {
        if (!map) {
            // The map went away during the compile: the job ends without a message.
            saveState = SaveState::Idle;
        } else {
            saveProgress = SaveForAFrame(*map, savePath, &saveError, kSaveBudgetMs);
            // A negative result ends the job whether or not the file was written; only a filled
            // saveError tells a failure apart.
            if (saveProgress < 0) {
                saveState = SaveState::Idle;
                if (!saveError.empty())
                    os::MessageBox("Tarvok", os::FormatC("Cannot save map %s", savePath.c_str()) + "\n" + saveError,
                                   os::MessageIcon::Error);
            }
        }
    }
    // Stands after the compile step on purpose: a newly armed save only changes state here, and
    // its first slice runs in the next frame's call.
    if (saveState == SaveState::Armed) {
        saveState = SaveState::Compiling;
        saveProgress = 0;
    }
}

// --- Tool buttons and modes.

void EditorController::CreateToolButtons() {
    // Every button is reset first, so one without an entry in the table keeps its default state.
    for (ToolButton& button : buttons) button = ToolButton();
    for (const ToolButtonSpec& spec : ToolButtonTable()) {
        ToolButton& b = buttons[size_t(spec.index)];
        b.sprite = globalState.textures[size_t(spec.icon)];
        b.text = spec.label;
        b.x = spec.x;
        b.z = spec.bottomRow ? kBottomRowY : kTopRowY;
        b.width = kButtonWidth;
        b.height = kButtonHeight;
        b.kind = spec.kind;
        b.visible = 1;
        b.pressed = b.clicked = 0;
    }
}

void EditorController::SelectToolButton(int index) {
    // The mode buttons behave as a radio group: all are released before one is pressed. A negative
    // index leaves none pressed.
    for (int b : kModeButtons) buttons[size_t(b)].pressed = 0;
    if (index >= 0) buttons[size_t(index)].pressed = 1;
}

void EditorController::UpdateToolMode() {
    auto clicked = [&](int index) { return buttons[size_t(index)].clicked != 0; };
    // Shared by the modes other than wall drawing; walls selected earlier do not stay selected in
    // the new mode.
    auto choose = [&](ToolMode mode, int button) {
        toolMode = mode;
        SelectToolButton(button);
        if (map) map->DeselectAllWalls();
    };
    if (TakeReleased(editor_key::kW) || clicked(kEditWalls)) {
        toolMode = ToolMode::DrawWalls;
        ClearCorners();
        // Choosing wall drawing again while a wall is being drawn discards its corners and starts
        // over.
        SelectToolButton(kEditWalls);
    }
    if (TakeReleased(editor_key::kT) || clicked(kEditTanks)) choose(ToolMode::TankStarts, kEditTanks);
    // This key and the next act for as long as they are held, not on release, so the mode is
    // chosen again on each such frame. When several modes are asked for in one frame, the last
    // test that holds wins.
    if (KeyDown(editor_key::kV) || clicked(kEditVolcanos)) choose(ToolMode::Volcanoes, kEditVolcanos);
    if (KeyDown(editor_key::kB) || clicked(kEditBases)) choose(ToolMode::Bases, kEditBases);
    if (TakeReleased(editor_key::kU) || clicked(kEditTurrets)) choose(ToolMode::Turrets, kEditTurrets);
    if (TakeReleased(editor_key::kM) || clicked(kEditMagneticTowers))
        choose(ToolMode::MagneticTowers, kEditMagneticTowers);
    if (TakeReleased(editor_key::kF) || clicked(kEditFactories)) choose(ToolMode::Factories, kEditFactories);
    if (clicked(kPlaceHints)) choose(ToolMode::Hints, kPlaceHints);
    const bool colours = toolMode == ToolMode::Bases || toolMode == ToolMode::Turrets ||
                         toolMode == ToolMode::Factories || toolMode == ToolMode::MagneticTowers;
    for (int c = 0; c < 8; ++c) buttons[size_t(kGreenColour + c)].visible = colours;
    for (int n = 1; n <= 8; ++n)
        if (TakeReleased(editor_key::kDigit1 + n - 1) || clicked(kGreenColour + n - 1)) currentColour = n - 1;
}

void EditorController::UpdateToolButtons() {
    auto show = [&](int index, bool shown) { buttons[size_t(index)].visible = shown ? 1 : 0; };
    const ToolMode m = toolMode;
    const bool turretMode = m == ToolMode::Turrets || m == ToolMode::MagneticTowers;
    // Set from currentColour on each call, so a colour picked with a digit key lights its button
    // too: key 3 gives index 2.
    if (m == ToolMode::Bases || turretMode || m == ToolMode::Factories)
        for (int c = 0; c < 8; ++c) buttons[size_t(kGreenColour + c)].pressed = c == currentColour;

    // Hidden first, then shown again by either of two cases below: wall editing, or a selected
    // object that can be copied.
    show(kCopy, false);
    const bool walls = m == ToolMode::WallEditing;
    for (int b : {kRotate, kFlipHorizontal, kFlipVertical}) show(b, walls);
    if (walls) show(kCopy, true);

    // Each selection counts only in its own mode, so one left over from another mode does not
    // bring up the buttons.
    const bool rotatable = (m == ToolMode::TankStarts && selectedTankStart) || (turretMode && selectedTurret) ||
                           (m == ToolMode::Factories && selectedFactory >= 0);
    show(kRotateClockwise, rotatable);
    show(kRotateCounterClockwise, rotatable);
    // Tank starts can be rotated but not copied.
    if (rotatable && m != ToolMode::TankStarts) show(kCopy, true);

    show(kDelete, walls || (turretMode && selectedTurret) || (m == ToolMode::Bases && selectedBase) ||
                      (m == ToolMode::Volcanoes && selectedVolcano >= 0) ||
                      (m == ToolMode::Factories && selectedFactory >= 0));
    for (int b : {kRaiseWall, kLowerWall, kIncreaseWallHeight, kDecreaseWallHeight}) show(b, walls);

    const int x = int(cursorX), y = int(cursorY);
    const int w = globalState.screenWidth, h = globalState.screenHeight;
    for (ToolButton& b : buttons) {
        if (!b.visible) continue;
        const bool over = w > 0 && h > 0 && b.ContainsPoint(x, y, w, h);
        switch (b.kind) {
            case kMomentary:
                if (over && leftClick) {
                    b.PressBriefly();
                    // Lasts one pass, because leftClick itself holds for a single poll.
                    b.clicked = 1;
                } else {
                    b.clicked = 0;
                }
                break;
            case kToggle:
                if (over && leftClick) {
                    b.pressed = !b.pressed;
                    b.clicked = 1;
                } else {
                    b.clicked = 0;
                }
                break;
            default:
                // Other kinds follow the mouse button: they count as clicked on every frame it is
                // held over them, so their action can repeat.
                b.pressed = b.clicked = over && leftDown;
                break;
        }
    }
}
