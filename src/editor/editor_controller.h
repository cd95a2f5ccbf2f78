// The level editor's counterpart of the game object: it owns the map being edited and the world
// objects placed on it, the keyboard and the mouse, the tool buttons, the tool mode and the
// selection, the wall being drawn, the grid and the compile-and-save job. The editor application
// makes it with the device and drives it once a frame.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/tool_button.h"
#include "platform/math/vector.h"
#include "world/map/game_map.h"

namespace gfx {
class Device;
class Window;
}  // namespace gfx

namespace input {
class System;
}  // namespace input

class Base;
class EditorApp;
class Factory;
class Tank;
class TankController;
class Turret;
class Volcano;

enum class SaveState : int {
    Idle = 0,
    Armed = 1,      // Save As has chosen the path; the compile starts with the next frame
    Compiling = 2,  // one slice of the compile a frame, then the file is written
};

// The program-wide smoothed frame step of the editor.
extern float editorSmoothedStep;

class EditorController {
public:
    static constexpr int kMaxCorners = 20;
    static constexpr int kMaxWallCorners = 19;

    // The device side and the input (`input` null: the real keyboard and mouse of the window).
    // Effect rendering is off from here on.
    EditorController(gfx::Window* window, gfx::Device* device, int width, int height, const char* statsText,
                     EditorApp* app, std::unique_ptr<input::System> input = nullptr);
    ~EditorController();
    EditorController(const EditorController&) = delete;
    EditorController& operator=(const EditorController&) = delete;

    // --- Start-up, frames and the device's life.
    void CreateDeviceObjects(gfx::Window* window, gfx::Device* device, int width, int height);
    int32_t InitInput();
    void ReleaseDevices();
    // The font's device objects, then Init.
    bool InitFontAndData();
    // The data, the tool buttons and an empty map.
    void Init();
    void CreateToolButtons();
    void UpdateFrame();
    void PollInput();
    void ProcessInput(float step);
    void RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    void DeleteAllObjects();

    // --- Tool modes and buttons.
    void SelectToolButton(int index);
    void UpdateToolMode();
    void UpdateToolButtons();

    // --- Shell support: what the menu commands and the window's own menus need.
    // The mouse buttons and their clicks, and every key's latches, are cleared, so that the press
    // that chose a command or closed a dialog does not also act on the map, nor its release later.
    void ClearClickState();
    // The next frame step is measured from now (after a modal dialog or a wait).
    void RestartFrameClock();
    // While set (a menu is open), the keyboard and mouse read as untouched.
    void SetInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    bool Saving() const { return saveState != SaveState::Idle; }

    // --- Picking, selection and placement, rendering, saving, opening and new maps.
    void PickGround(float cursorX, float cursorY, float& x, float& z);
    MapHint* HintUnderMouse();
    void DeselectAll();
    void SelectObjectsInRect(float x1, float z1, float x2, float z2);
    void PlaceObject(float x, float z);
    void OnMouseEdit(float x, float z);
    void OnRightClick();
    // Wall editing.
    bool IsCornerBlocked(float x, float z) const;
    // Rendering.
    void Render();
    void RenderScene();
    void RenderOverlay();
    void RenderHintLabels();
    // Saving, opening and new maps.
    void NewMap();
    void OpenMap(const std::string& path);
    void LoadObjectsFromMap();
    void SaveMapAs();

    // --- Fields.
    gfx::Window* window = nullptr;
    gfx::Device* device = nullptr;
    std::unique_ptr<input::System> inputSystem;
    bool keyboardOpen = false, mouseOpen = false;
    std::array<uint8_t, 256> keyState{};  // by DirectInput key code; bit 7 = down
    std::array<bool, 256> keyReleased{};  // seen up after being down; the action that reads it clears it
    std::array<bool, 256> keyHeld{};      // down at the previous poll
    bool leftDown = false, rightDown = false;
    bool leftClick = false, rightClick = false;  // for exactly one frame after a release
    float cursorX = 0, cursorY = 0;              // client pixels
    bool leftArmed = false, rightArmed = false;  // seen down since the last click
    uint32_t lastFrameTick = 0;

    std::list<Turret*> turrets;  // turrets and magnetic towers
    std::vector<Tank*> tankStarts;
    std::vector<Volcano*> volcanoes;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    std::vector<TankController*> tankStartControllers;
    std::unique_ptr<GameMap> map;

    const char* statsText = nullptr;
    bool showStats = true;
    SaveState saveState = SaveState::Idle;
    std::string savePath;
    EditorApp* app = nullptr;
    std::array<int, 8> defaultWeapon{};  // weapon-table index per colour
    Tank* selectedTankStart = nullptr;
    math::Vec3 wallDragAnchor;  // (0, 0, 0): not yet set
    Turret* selectedTurret = nullptr;
    int selectedVolcano = -1;
    Base* selectedBase = nullptr;
    int currentColour = 0;
    int selectedFactory = -1;
    bool draggingWalls = false;
    MapHint* grabbedHint = nullptr;
    double dragOffsetX = 0, dragOffsetZ = 0;
    bool gridShown = false;
    bool lockToGrid = true;
    bool rubberBandActive = false;
    bool newPress = true;
    math::Vec3 rubberBandStart, rubberBandEnd;
    int gridSpacing = 4;
    ToolMode toolMode = ToolMode::None;
    std::array<math::Vec3, kMaxCorners> corners{};
    int cornerCount = 0;
    std::vector<Turret*> cornerPosts;
    double saveProgress = 0;
    std::string saveError;  // why the last save did not write its file; empty when it did
    std::array<ToolButton, kToolButtonCount> buttons{};
    std::string tooltip;
    bool cornerBlocked = false;

private:
    // Discards the corners of the wall being drawn and their posts.
    void ClearCorners();
    // The save job's step of this frame.
    void AdvanceSaveJob();
    bool KeyDown(int key) const { return (keyState[size_t(key)] & 0x80) != 0; }
    // The released latch of the key, cleared by reading it.
    bool TakeReleased(int key);
    void ClearKeyLatches();
    void ChangeMapSize(bool grow);

    bool inputBlocked_ = false;
    bool screenSizeKnown_ = false;
};
