// One entry of the in-game upgrade menu, which a tank opens inside its own base, and the building
// of the menu's fifteen entries.
#pragma once
#include <array>
#include <string>

class GameMap;
class Sprite2D;

struct UpgradeMenuItem {
    // Sets every field; the entry is enabled and available.
    void Init(int id, int next, int previous, int page, int target, float offset, std::string label,
              Sprite2D* icon, Sprite2D* alternateIcon);
    // The icon (the alternate one while unavailable) centred at (x + offset, y) in screen
    // fractions, `halfSize` of the screen's width and height each way. Nothing while disabled.
    void DrawIcon(float x, float y, float halfSize) const;
    // The label in white, ending left of the icon column at (x, y). Nothing while unavailable.
    void DrawLabel(float x, float y) const;

    float offset = 0;  // the icon's horizontal offset in its page's row, in screen fractions
    Sprite2D* icon = nullptr;
    Sprite2D* alternateIcon = nullptr;
    std::string label;
    int id = 0;
    int page = -1;  // 0 research and turret upgrades, 1 ship upgrades, 2 the top page
    int next = 0;
    int previous = 0;
    int target = 0;
    bool enabled = false;
    bool unavailable = false;
};

inline constexpr int kUpgradeMenuEntries = 15;
using UpgradeMenu = std::array<UpgradeMenuItem, kUpgradeMenuEntries>;

// Entries of the menu.
namespace upgrade {
inline constexpr int kClosed = 0;  // the cursor of a closed menu; never enabled
inline constexpr int kResearchPage = 1;
inline constexpr int kShipsPage = 2;
inline constexpr int kExitTop = 3;
inline constexpr int kResearchTurrets = 4;
inline constexpr int kResearchMagnet = 5;
inline constexpr int kArmour = 6;
inline constexpr int kFirepower1 = 7;
inline constexpr int kFirepower2 = 8;
inline constexpr int kExitResearch = 9;
inline constexpr int kShipSpeed1 = 10;
inline constexpr int kShipSpeed2 = 11;
inline constexpr int kShipFirepower1 = 12;
inline constexpr int kShipFirepower2 = 13;
inline constexpr int kExitShips = 14;

// An entry id that indexes the menu: 0 to 14.
inline bool ValidEntry(int id) { return id >= 0 && id < kUpgradeMenuEntries; }
}  // namespace upgrade

// Fills the entries with their links, icons and price labels (priced now, from the tuning in
// force); with a map, its switches enable the research and ship pages.
void BuildUpgradeMenu(UpgradeMenu& entries, const GameMap* map);
