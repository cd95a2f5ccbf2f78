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
#include "world/tuning/weapon_def.h"

namespace gfx {
class Device;
class Window;
}  // namespace gfx

namespace input {
class System;
}  // namespace input

class Base;
class Camera;
class DeviceMapGraphics;
class EditorApp;
class MapMeshDrawer;
class Factory;
class Tank;
class TankController;
class Turret;
class Volcano;

enum class SaveState : int {
    Idle = 0,
    Armed = 1,      // Save As has chosen the path; the compile starts with the next frame
    Compiling = 2,  // slices of the compile for a share of each frame, then the file is written
};

// v on the grid of the spacing: the nearest multiple, halves away from zero.
float GridSnap(float v, int spacing);
// Whether p lies on or left of the edge from c to a of the triangle a, b, c taken
// counter-clockwise: the inner side of the fan diagonal back to the wall's first corner.
bool IsLeftOfClosingEdge(float px, float pz, float ax, float az, float bx, float bz, float cx, float cz);

// One frame's share of the save job: slices of the map's compile (GameMap::Save) until `budgetMs`
// milliseconds of the performance counter are spent or the file has been written. Returns the
// last result: the progress, or -1 once written.
float SaveForAFrame(GameMap& map, const std::string& path, std::string* error, double budgetMs);

// The program-wide smoothed frame step of the editor.
extern float editorSmoothedStep;

class EditorController {
public:
    static constexpr int kMaxCorners = 20;
    // The milliseconds of a frame the save job compiles for (each slice of the compile is short:
    // a frame with it stays well inside 16 ms).
    static constexpr double kSaveBudgetMs = 8;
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

    // --- Picking, selection and placement.
    // The ground point under a screen point; on a wrap-around map brought into the map once. The
    // outputs keep their values when the ray runs parallel to the ground.
    void PickGround(float cursorX, float cursorY, float& x, float& z);
    // The same ray met with the plane y = h, not wrapped; false (nothing written) when parallel.
    bool UnprojectMouseToPlane(float cursorX, float cursorY, float& x, float& z, float h) const;
    // Where the ground point shows on screen (through the camera's view, with the wrap images
    // of a scrolling map); false when it does not.
    bool ScreenPoint(float x, float z, float& sx, float& sy) const;
    MapHint* HintUnderMouse();
    Turret* TurretUnderMouse();
    Base* BaseUnderMouse();
    Tank* TankStartUnderMouse();
    int FactoryUnderMouse();
    int VolcanoUnderMouse();
    bool SelectObjectUnderMouse(float x, float z);
    void DeselectAll();
    void SelectObjectsInRect(float x1, float z1, float x2, float z2);
    void PlaceObject(float x, float z);
    void OnMouseEdit(float x, float z);
    void OnRightClick();
    // Both coordinates on the grid while it is shown and locked.
    void SnapToGrid(float& x, float& z) const;
    // The weapon a new tank start of the colour carries: its default from the tuning file.
    WeaponDef DefaultWeapon(int colour) const;
    // Wall editing: a corner at the cursor, the drawn wall closed, the selected walls dragged.
    bool IsCornerBlocked(float x, float z) const;
    void PlaceCorner();
    void CloseWall();
    void DragWalls();
    // Rendering.
    void Render();
    void RenderScene();
    void RenderOverlay();
    void RenderHintLabels();
    // The ground, on a scrolling map sized by the camera's height so that it covers the view at
    // any zoom; the walls in the camera's view, with their wrap images.
    void RenderGroundTiledByCamera(const Camera& camera);
    void RenderWalls(const Camera& camera);
    // Saving, opening and new maps.
    void NewMap();
    // Replaces the map by the one read from the file; without a map (the file did not load)
    // after a message that says why.
    void OpenMap(const std::string& path);
    void LoadObjectsFromMap();
    // The objects into the map's placement records, then the file dialog; a path chosen arms
    // the save job.
    void SaveMapAs();
    void CopyObjectsToMap();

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
    // A computer player's controller for each tank start of an opened map, with its player kind
    // and starting gold; the tank starts of the map are never played in the editor.
    std::vector<std::unique_ptr<TankController>> tankStartControllers;
    std::vector<Volcano*> volcanoes;
    std::list<Base*> bases;
    std::vector<Factory*> factories;
    MapGraphics* mapGraphics = nullptr;  // the device's, for the map's textures; null without a device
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
    void ClearCornerPosts();
    bool MouseRay(float cursorX, float cursorY, math::Vec3& origin, math::Vec3& direction) const;
    bool ShiftDown() const;
    // The save job's step of this frame.
    void AdvanceSaveJob();
    bool KeyDown(int key) const { return (keyState[size_t(key)] & 0x80) != 0; }
    // The released latch of the key, cleared by reading it.
    bool TakeReleased(int key);
    void ClearKeyLatches();
    void ChangeMapSize(bool grow);

    std::unique_ptr<DeviceMapGraphics> deviceMapGraphics_;
    std::unique_ptr<MapMeshDrawer> meshDrawer_;
    bool inputBlocked_ = false;
    bool screenSizeKnown_ = false;
};
