// The level editor's tool modes and its 40 on-screen buttons: a row along the top and a row along
// the bottom of the window, each button a MapHint record used as a button.
#pragma once
#include <array>
#include <cstdint>

#include "world/map/map_types.h"

class Sprite2D;

// What a click on the map does.
enum class ToolMode : int {
    None = 0,
    DrawWalls = 1,
    Bases = 2,
    TankStarts = 3,
    Volcanoes = 4,
    Turrets = 5,
    WallEditing = 6,  // walls are selected
    Factories = 7,
    MagneticTowers = 8,
    Hints = 9,
};

// How a button answers the mouse.
enum ButtonKind : int32_t {
    kMomentary = 0,  // a click presses it briefly
    kToggle = 1,     // a click flips it
    kHold = 2,       // pressed while the left button is held on it
};

// A button: the record's x and z are its left and top, width and height its size, all fractions
// of the screen; its label is the tooltip; pressed, visible and clicked are its state.
struct ToolButton : MapHint {
    Sprite2D* sprite = nullptr;  // the icon, an entry of the texture table
    float Y() const { return z; }
};

// The buttons' indices.
enum ToolButtonIndex : int {
    kEditWalls = 0,
    kEditBases = 1,
    kEditTanks = 2,
    kEditTurrets = 3,
    kEditVolcanos = 4,
    kToggleGrid = 5,
    kDenserGrid = 6,
    kSparserGrid = 7,
    kRaiseWall = 8,
    kLowerWall = 9,
    kGreenColour = 10,  // to kGreenColour + 7, cyan
    kRotate = 18,
    kIncreaseWallHeight = 19,
    kDecreaseWallHeight = 20,
    kDelete = 21,
    kFlipHorizontal = 22,
    kFlipVertical = 23,
    kCopy = 24,
    kLockToGrid = 25,
    kDecreaseMapSize = 26,
    kIncreaseMapSize = 27,
    kRotateClockwise = 28,
    kRotateCounterClockwise = 29,
    kZoomIn = 30,
    kZoomOut = 31,
    kZoomToGameView = 32,
    kWrapAroundMap = 33,
    kEditFactories = 34,
    kPlaceHints = 35,
    kRaiseGameView = 36,
    kLowerGameView = 37,
    kScrollingMap = 38,
    kEditMagneticTowers = 39,
    kToolButtonCount = 40,
};

// One line of the button table.
struct ToolButtonSpec {
    int index;
    const char* label;
    int icon;  // texture-table entry
    float x;
    bool bottomRow;
    ButtonKind kind;
};

inline constexpr float kButtonWidth = 0.035f;
inline constexpr float kButtonHeight = 0.0405f;
inline constexpr float kTopRowY = 0.005f;
inline constexpr float kBottomRowY = 0.955f;

// The table in the order the buttons are made.
const std::array<ToolButtonSpec, kToolButtonCount>& ToolButtonTable();

// The eight mode buttons, which show the tool mode: exactly one is pressed.
inline constexpr std::array<int, 8> kModeButtons = {kEditWalls,    kEditTanks,  kEditFactories, kEditVolcanos,
                                                    kEditBases,    kEditTurrets, kEditMagneticTowers, kPlaceHints};
