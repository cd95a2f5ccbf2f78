// The records a map is made of: placements, options, campaign data, hints, messages, the walk
// grid and the waypoint graph.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MapTexture;

inline constexpr int kMapColours = 8;
inline constexpr int kMaxStartPositions = 8;
inline constexpr int kMaxWalls = 2000;
inline constexpr int kMinWallPoints = 3;
inline constexpr int kMaxWallPoints = 20;

struct TurretPlacement {
    float x = 0, y = 0, z = 0;
    float heading = 0;
    int32_t colour = 0;
    int32_t magnetic = 0;  // 1 for a magnetic tower
    bool operator==(const TurretPlacement&) const = default;
};

struct FactoryPlacement {
    float x = 0, y = 0, z = 0;
    float yaw = 0;
    int32_t colour = 0;
    bool operator==(const FactoryPlacement&) const = default;
};

struct BasePlacement {
    float x = 0, y = 0, z = 0;
    int32_t colour = 0;
    bool operator==(const BasePlacement&) const = default;
};

struct VolcanoPlacement {
    float x = 0, y = 0, z = 0;
    float yaw = 0;
    bool operator==(const VolcanoPlacement&) const = default;
};

// A tank start: position and heading in radians.
struct StartPosition {
    float x = 0, heading = 0, z = 0;
    bool operator==(const StartPosition&) const = default;
};

// The game options a map carries. The four switches drive the upgrade menu; the crate weapons
// are the weapon codes crates may hold.
struct MapGameOptions {
    uint8_t researchTurret = 1;
    uint8_t researchMagnet = 1;
    uint8_t turretUpgrades = 1;
    uint8_t shipUpgrades = 1;
    std::vector<int32_t> crateWeapons{5, 4, 6, 7, 8, 9};
    std::string title = "Untitled";
    std::string settingsFileName = "Save Map First";  // the per-map tuning file
    int32_t startingGold = 20;
    int32_t timeLimit = 600;  // seconds

    void SetDefaults() { *this = MapGameOptions(); }
    bool operator==(const MapGameOptions&) const = default;
};

// A text the HUD shows from `start` seconds after the round starts for `duration` seconds.
struct TimedMessage {
    std::string text;
    int32_t start = 0;
    int32_t duration = 0;
    bool operator==(const TimedMessage&) const = default;
};

// A campaign hint; the level editor's tool buttons are the same record.
struct MapHint {
    static constexpr int32_t kMapHintKind = 3;

    MapHint() = default;
    MapHint(const MapTexture* icon_, std::string text_, float x_, float z_, float width_, float height_, int32_t kind_)
        : icon(icon_), text(std::move(text_)), x(x_), z(z_), width(width_), height(height_), kind(kind_) {}

    // The screen point (x, y) of a screen width x height lies on the label box x, z, width,
    // height, taken as fractions of the screen (the level editor's buttons); edges included.
    bool ContainsPoint(int px, int py, int screenWidth, int screenHeight) const {
        const float fx = float(px) / float(screenWidth), fy = float(py) / float(screenHeight);
        return x <= fx && fx <= x + width && z <= fy && fy <= z + height;
    }
    // Drawn pressed for 100 units of frame step.
    void PressBriefly() {
        pressTimer = 100;
        pressed = 1;
    }
    void TickPressTimer(float step) {
        if (pressTimer <= 0) return;
        pressTimer -= step;
        if (pressTimer <= 0) pressed = 0;
    }

    float pressTimer = 0;
    const MapTexture* icon = nullptr;  // not owned
    std::string text;
    uint8_t pressed = 0;
    uint8_t visible = 1;  // a map hint still to be shown in this round
    uint8_t clicked = 0;
    float x = 0, z = 0;  // trigger point
    float width = 0, height = 0;  // label box in the level editor
    int32_t kind = kMapHintKind;
};

// Codes of the campaign block; each is the position of its entry in the Campaign Options dialog.
enum WinCondition : int32_t { kWinDestroy = 0, kWinGather = 1, kWinTimeRunsOut = 2, kWinEnterBase = 3 };
enum WinTarget : int32_t {
    kTargetAllEnemyBases = 0,
    kTargetAllEnemyFactories = 1,
    kTargetAllEnemyTurrets = 2,
    kTargetAllEnemyMotherships = 3,
    kTargetBlueBase = 4,
    kTargetBlueShip = 5,
    kTargetGreenBase = 6,
    kTargetGreenShip = 7,
    kTargetRedBase = 8,
    kTargetRedShip = 9,
    kTargetYellowBase = 10,
    kTargetYellowShip = 11,
    kTargetAllEnemyBasesOrTime = 12,
};
enum LoseCondition : int32_t {
    kLoseOutOfTime = 0,
    kLoseGreenShip = 1,
    kLoseBlueShip = 2,
    kLoseRedShip = 3,
    kLoseYellowShip = 4,
    kLoseGreenBase = 5,
    kLoseBlueBase = 6,
    kLoseRedBase = 7,
    kLoseYellowBase = 8,
    kLoseAllFriendlyBases = 9,
};
enum PlayerKind : int32_t {
    kPlayerHuman = 0,
    kPlayerEasy = 1,
    kPlayerMediumAttack = 2,
    kPlayerMediumSneaky = 3,
    kPlayerHard = 4,
};

inline constexpr std::array<const char*, 4> kWinConditionNames{"Destroy", "Gather", "Time runs out", "Enter base"};
inline constexpr std::array<const char*, 13> kWinTargetNames{
    "All enemy bases", "All enemy factories", "All enemy turrets", "All enemy motherships",
    "Blue base",       "Blue ship",           "Green base",        "Green ship",
    "Red base",        "Red ship",            "Yellow base",       "Yellow ship",
    "All enemy bases or time runs out"};
inline constexpr std::array<const char*, 10> kLoseConditionNames{
    "Out of time",           "Green ship is destroyed", "Blue ship is destroyed", "Red ship is destroyed",
    "Yellow ship is destroyed", "Green base is destroyed", "Blue base is destroyed", "Red base is destroyed",
    "Yellow base is destroyed", "All friendly bases are destroyed"};
inline constexpr std::array<const char*, 5> kPlayerKindNames{"Player", "Drunken Fennick (easy)", "Attack-Jack (medium)",
                                                             "Sneaky Sandy (medium)", "Captain Maltrov (hard)"};

// The campaign block: how a mission is won and lost, and who plays each colour in it. The codes
// are kept as stored; the level editor writes -1 for a list without a selection.
struct MapCampaign {
    int32_t winCondition = kWinDestroy;
    int32_t winTarget = kTargetAllEnemyBases;
    int32_t goldTarget = 0;  // gold to gather for kWinGather
    int32_t loseCondition = kLoseGreenBase;
    std::array<int32_t, kMapColours> team{0, 1, 2, 3, 4, 5, 6, 7};
    std::array<int32_t, kMapColours> playerKind{kPlayerHuman, kPlayerEasy, kPlayerEasy, kPlayerEasy,
                                                kPlayerEasy,  kPlayerEasy, kPlayerEasy, kPlayerEasy};
    bool operator==(const MapCampaign&) const = default;
};

// Which unit points of the map are walkable (1) or blocked (0). Cell (r, c) stands for the map
// point (x0 + r, z0 + c); rows run along x and columns along z.
struct WalkGrid {
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<uint8_t> cells;  // row after row

    void Resize(int32_t r, int32_t c, uint8_t value = 0) {
        rows = r, columns = c;
        cells.assign(size_t(r) * size_t(c), value);
    }
    bool Contains(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < columns; }
    uint8_t At(int r, int c) const { return cells[size_t(r) * size_t(columns) + size_t(c)]; }
    uint8_t& At(int r, int c) { return cells[size_t(r) * size_t(columns) + size_t(c)]; }
    bool operator==(const WalkGrid&) const = default;
};

// A waypoint: a round open area of the walk grid and the waypoints in straight sight of it.
struct NavNode {
    NavNode() = default;
    // A node at the grid point with radius 1 and no neighbours.
    NavNode(int32_t x_, int32_t z_) : x(x_), z(z_) {}

    int32_t radius = 1;  // grid cells
    int32_t x = 0, z = 0;  // walk-grid row and column
    float searchCost = 0;  // scratch of the path search
    std::vector<NavNode*> links;  // not owned; an entry may be null

    int32_t NeighbourCount() const { return static_cast<int32_t>(links.size()); }
    void AddLink(NavNode* node) { links.push_back(node); }
};
