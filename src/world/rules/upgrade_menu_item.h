// One entry of the in-game upgrade menu, which a tank opens inside its own base.
#pragma once
#include <string>

class Sprite2D;

struct UpgradeMenuItem {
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
